import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ChevronDown, ChevronLeft, ChevronRight } from 'lucide-react';
import {
  Button,
  Calendar,
  CalendarCell,
  CalendarGrid,
  Dialog,
  DialogTrigger,
  Heading,
  I18nProvider,
  Popover,
} from 'react-aria-components';
import { parseDateKey, toDateKey } from '@core/dates';
import { calendarDateOfKey } from '../../controls/DateEntry';

type Props = {
  /** The week's range as the heading shows it. */
  range: string;
  anchor: Date;
  onChoose: (day: Date) => void;
};

// The week heading doubles as a jump to any week: a Monday-first month in the
// interface language; choosing a day shows that day's week.
export function WeekPicker({ range, anchor, onChoose }: Props) {
  const { t, i18n } = useTranslation('calendar');
  const [open, setOpen] = useState(false);
  const chooseWeek = t('weekTools.chooseWeek');
  return (
    <I18nProvider locale={i18n.language}>
      <DialogTrigger isOpen={open} onOpenChange={setOpen}>
        <Button className="week-range-button" aria-label={`${range}, ${chooseWeek}`}>
          <span className="figures" data-testid="week-range">
            {range}
          </span>
          <ChevronDown size={14} aria-hidden />
        </Button>
        <Popover className="date-entry-popover" placement="bottom start" offset={6}>
          <Dialog className="date-entry-dialog" aria-label={chooseWeek} data-testid="week-picker">
            <Calendar
              className="month-calendar"
              firstDayOfWeek="mon"
              // Arrows move through days at once; the shown day is where they start.
              autoFocus
              value={calendarDateOfKey(toDateKey(anchor))}
              onChange={(day) => {
                setOpen(false);
                onChoose(parseDateKey(day.toString()));
              }}
            >
              <header>
                <Button slot="previous" className="icon-button" aria-label={t('previousMonth', { ns: 'common' })}>
                  <ChevronLeft size={16} aria-hidden />
                </Button>
                <Heading />
                <Button slot="next" className="icon-button" aria-label={t('nextMonth', { ns: 'common' })}>
                  <ChevronRight size={16} aria-hidden />
                </Button>
              </header>
              <CalendarGrid>{(date) => <CalendarCell className="month-calendar-day" date={date} />}</CalendarGrid>
            </Calendar>
          </Dialog>
        </Popover>
      </DialogTrigger>
    </I18nProvider>
  );
}
