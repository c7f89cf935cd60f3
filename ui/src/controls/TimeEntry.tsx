import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import type { TimeOfDay } from '@core/records';
import { timeEntryState, twoDigits, withHour, withMinute } from './timeEntry';

type Props = {
  /** Names the group of the two selects, e.g. "Start time". */
  label: string;
  value: TimeOfDay;
  onChange: (value: TimeOfDay) => void;
  /** Offers hour 24; only the display range's end does. */
  allowEndOfDay?: boolean;
  /** Show the label as visible text above the selects. */
  showLabel?: boolean;
};

// Two selects, hour and minute, named together as one group.
export function TimeEntry({ label, value, onChange, allowEndOfDay = false, showLabel = true }: Props) {
  const { t } = useTranslation('common');
  const labelId = useId();
  const state = timeEntryState(value, allowEndOfDay);
  return (
    <div className="time-entry" role="group" aria-labelledby={labelId}>
      <span id={labelId} className={showLabel ? 'control-label' : 'visually-hidden'}>
        {label}
      </span>
      <div className="time-entry-selects">
        <select
          aria-label={t('hour')}
          value={state.hour}
          onChange={(event) => onChange(withHour(value, Number(event.target.value), allowEndOfDay))}
        >
          {state.hours.map((hour) => (
            <option key={hour} value={hour}>
              {twoDigits(hour)}
            </option>
          ))}
        </select>
        <span className="time-entry-suffix" aria-hidden>
          {t('hourSuffix')}
        </span>
        <select
          aria-label={t('minute')}
          value={state.minute}
          disabled={state.minuteDisabled}
          onChange={(event) => onChange(withMinute(value, Number(event.target.value), allowEndOfDay))}
        >
          {state.minutes.map((minute) => (
            <option key={minute} value={minute}>
              {minute === state.originalMinute
                ? t('originalMinute', { minute: twoDigits(minute) })
                : twoDigits(minute)}
            </option>
          ))}
        </select>
        <span className="time-entry-suffix" aria-hidden>
          {t('minuteSuffix')}
        </span>
      </div>
    </div>
  );
}
