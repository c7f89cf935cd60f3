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
export function DateEntry({ label, value, onChange }: Props) {
  const { t, i18n } = useTranslation('common');
  return (
    <I18nProvider locale={i18n.language}>
      <DatePicker
        className="date-entry"
        value={calendarDateOfKey(value)}
        onChange={(next) => {
          if (next !== null) onChange(next.toString());
        }}
        firstDayOfWeek="mon"
        granularity="day"
      >
        <Label className="control-label">{label}</Label>
        <Group className="date-entry-field">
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
