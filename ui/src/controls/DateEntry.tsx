import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CalendarDays, ChevronLeft, ChevronRight } from 'lucide-react';
import {
  Button,
  Calendar,
  CalendarCell,
  CalendarGrid,
  DateInput,
  DatePicker,
  DateSegment,
  Dialog,
  Group,
  Heading,
  I18nProvider,
  Label,
  Popover,
} from 'react-aria-components';
import { parseDate, type CalendarDate } from '@internationalized/date';
import type { DateKey } from '@core/records';

const DATE_KEY = /^\d{4}-\d{2}-\d{2}$/;

/** The calendar date of a date key; none for a key of another form or an impossible date. */
export function calendarDateOfKey(key: string): CalendarDate | null {
  if (!DATE_KEY.test(key)) return null;
  try {
    return parseDate(key);
  } catch {
    return null;
  }
}

type Props = {
  label: string;
  value: DateKey;
  onChange: (value: DateKey) => void;
};

// Segment-wise date entry in the interface language with a Monday-first
// month popup. Clearing segments never reports a value: the last date stays.
// Typed digits are held until the segment is complete (focus moves on to the
// next segment) or the field is left, so that erasing "12" does not report
// the 1st on the way.
export function DateEntry({ label, value, onChange }: Props) {
  const { t, i18n } = useTranslation('common');
  const [pending, setPending] = useState<CalendarDate | null>(null);
  const [popupOpen, setPopupOpen] = useState(false);
  // Remounting the field after an abandoned edit shows the kept value again.
  const [generation, setGeneration] = useState(0);
  const abandoned = useRef(false);
  const popupShown = useRef(false);
  const field = useRef<HTMLDivElement>(null);
  // Digits and erasing build a segment; arrows and the popup give whole dates.
  const typing = useRef(false);
  const commit = (leaving: boolean) => {
    // A field left with an empty segment abandons the typed date: the last
    // complete one stays. Moving between segments just waits.
    if (field.current?.querySelector('[data-placeholder]')) {
      if (!leaving) return;
      abandoned.current = true;
    }
    if (abandoned.current) {
      setPending(null);
    } else if (pending !== null) {
      setPending(null);
      if (pending.toString() !== value) onChange(pending.toString());
    }
    if (abandoned.current && !popupShown.current) {
      abandoned.current = false;
      setGeneration((n) => n + 1);
    }
  };
  return (
    <I18nProvider locale={i18n.language}>
      <DatePicker
        key={generation}
        className="date-entry"
        value={pending ?? calendarDateOfKey(value)}
        onChange={(next) => {
          if (next === null) {
            abandoned.current = true;
            setPending(null);
            return;
          }
          abandoned.current = false;
          if (popupOpen || !typing.current) {
            setPending(null);
            onChange(next.toString());
            return;
          }
          setPending(next);
        }}
        isOpen={popupOpen}
        onOpenChange={(open) => {
          popupShown.current = open;
          if (open) commit(false);
          setPopupOpen(open);
        }}
        firstDayOfWeek="mon"
        granularity="day"
      >
        <Label className="control-label">{label}</Label>
        <Group
          ref={field}
          className="date-entry-field"
          onFocus={(e) => {
            // Focus moving on from a segment means that segment is complete.
            if (e.relatedTarget instanceof Node && e.currentTarget.contains(e.relatedTarget)) commit(false);
          }}
          onBlur={(e) => {
            if (!(e.relatedTarget instanceof Node && e.currentTarget.contains(e.relatedTarget))) commit(true);
          }}
          onKeyDownCapture={(e) => {
            typing.current = /^[0-9]$/.test(e.key) || e.key === 'Backspace' || e.key === 'Delete';
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter') commit(false);
          }}
        >
          <DateInput className="date-entry-input">
            {(segment) => <DateSegment className="date-entry-segment" segment={segment} />}
          </DateInput>
          <Button className="date-entry-button" aria-label={t('openDatePicker')}>
            <CalendarDays size={16} aria-hidden />
          </Button>
        </Group>
        <Popover className="date-entry-popover" placement="bottom end" offset={6}>
          <Dialog className="date-entry-dialog" aria-label={label}>
            <Calendar className="month-calendar" firstDayOfWeek="mon">
              <header>
                <Button slot="previous" className="icon-button" aria-label={t('previousMonth')}>
                  <ChevronLeft size={16} aria-hidden />
                </Button>
                <Heading />
                <Button slot="next" className="icon-button" aria-label={t('nextMonth')}>
                  <ChevronRight size={16} aria-hidden />
                </Button>
              </header>
              <CalendarGrid>{(date) => <CalendarCell className="month-calendar-day" date={date} />}</CalendarGrid>
            </Calendar>
          </Dialog>
        </Popover>
      </DatePicker>
    </I18nProvider>
  );
}
