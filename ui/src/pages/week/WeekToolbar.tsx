import { useTranslation } from 'react-i18next';
import { ChevronLeft, ChevronRight, Plus } from 'lucide-react';
import { formatWeekRange } from '@core/dates';
import type { CalendarDisplay } from '@core/records';
import type { OverlapLayout } from '@core/sideBySide';
import { DisplayOptions } from './DisplayOptions';
import { WeekPicker } from './WeekPicker';

type Props = {
  dates: Date[];
  anchor: Date;
  onChooseWeek: (day: Date) => void;
  language: string;
  calendarDisplay: CalendarDisplay | undefined;
  onPrevious: () => void;
  onToday: () => void;
  onNext: () => void;
  onDisplayRange: (range: CalendarDisplay) => void;
  overlapLayout?: OverlapLayout;
  onOverlapLayout?: (layout: OverlapLayout) => void;
  onAddCommitment: () => void;
};

export function WeekToolbar(props: Props) {
  const { t } = useTranslation('calendar');
  return (
    <div className="week-toolbar">
      <div className="week-heading">
        <h2>{t('week')}</h2>
        <WeekPicker range={formatWeekRange(props.dates, props.language)} anchor={props.anchor} onChoose={props.onChooseWeek} />
      </div>
      <div className="week-actions">
        <div className="week-nav">
          <button type="button" className="icon-button" aria-label={t('previousWeek')} title={t('previousWeek')} onClick={props.onPrevious}>
            <ChevronLeft size={16} aria-hidden />
          </button>
          <button type="button" className="button" onClick={props.onToday}>
            {t('today')}
          </button>
          <button type="button" className="icon-button" aria-label={t('nextWeek')} title={t('nextWeek')} onClick={props.onNext}>
            <ChevronRight size={16} aria-hidden />
          </button>
        </div>
        <DisplayOptions
          stored={props.calendarDisplay}
          onChange={props.onDisplayRange}
          overlapLayout={props.overlapLayout}
          onOverlapLayout={props.onOverlapLayout}
        />
        <button type="button" className="button primary" data-guide="add-life" onClick={props.onAddCommitment}>
          <Plus size={16} aria-hidden />
          {t('addCommitment')}
        </button>
      </div>
    </div>
  );
}
