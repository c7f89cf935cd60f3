import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { SlidersHorizontal } from 'lucide-react';
import { Button, Dialog, DialogTrigger, Heading, Popover } from 'react-aria-components';
import { displayRangeOf, isDisplayRangeValid } from '@core/openTime';
import { DEFAULT_CALENDAR_DISPLAY, type CalendarDisplay } from '@core/records';
import { TimeEntry } from '../../controls/TimeEntry';
import type { OverlapLayout } from '@core/sideBySide';
import { OverlapLayoutChoice } from './OverlapLayoutChoice';

type Props = {
  stored: CalendarDisplay | undefined;
  onChange: (range: CalendarDisplay) => void;
};

// The range the popover edits: a working copy that is applied whenever it is
// valid, so an invalid pair never reaches the stored data.
export function DisplayRangeForm({ stored, onChange }: Props) {
  const { t } = useTranslation('settings');
  const shown = stored ?? DEFAULT_CALENDAR_DISPLAY;
  const [copy, setCopy] = useState<CalendarDisplay>(shown);
  // The copy follows the stored range whenever that changes.
  const [following, setFollowing] = useState(shown);
  if (following.start !== shown.start || following.end !== shown.end) {
    setFollowing(shown);
    setCopy(shown);
  }
  const valid = isDisplayRangeValid(copy);

  const change = (next: CalendarDisplay) => {
    setCopy(next);
    if (isDisplayRangeValid(next) && (next.start !== shown.start || next.end !== shown.end)) onChange(next);
  };

  return (
    <div className="display-range">
      <div className="display-range-times">
        <TimeEntry label={t('calendarStart')} value={copy.start} onChange={(start) => change({ ...copy, start })} />
        <TimeEntry label={t('calendarEnd')} value={copy.end} allowEndOfDay onChange={(end) => change({ ...copy, end })} />
      </div>
      {!valid && (
        <p className="form-alert" role="alert">
          {t('calendarRangeError')}
        </p>
      )}
      <button
        type="button"
        className="button ghost restore-default"
        onClick={() => {
          setCopy({ ...DEFAULT_CALENDAR_DISPLAY });
          onChange({ ...DEFAULT_CALENDAR_DISPLAY });
        }}
      >
        {t('restoreDefault')}
      </button>
    </div>
  );
}

type OptionsProps = Props & {
  overlapLayout?: OverlapLayout;
  onOverlapLayout?: (layout: OverlapLayout) => void;
};

export function DisplayOptions({ stored, onChange, overlapLayout, onOverlapLayout }: OptionsProps) {
  const { t } = useTranslation('settings');
  return (
    <DialogTrigger>
      <Button className="button toolbar-button">
        <SlidersHorizontal size={16} aria-hidden />
        {t('displayOptions', { ns: 'calendar' })}
      </Button>
      <Popover className="display-options" placement="bottom end" offset={8}>
        <Dialog className="display-options-dialog" aria-labelledby="display-options-heading">
          <Heading slot="title" id="display-options-heading" className="display-options-heading">
            {t('calendarDisplay')}
          </Heading>
          <p className="display-options-copy">{t('calendarDisplayCopy')}</p>
          <DisplayRangeForm stored={displayRangeOf(stored)} onChange={onChange} />
          {onOverlapLayout && <OverlapLayoutChoice layout={overlapLayout ?? 'grouped'} onChange={onOverlapLayout} />}
        </Dialog>
      </Popover>
    </DialogTrigger>
  );
}
