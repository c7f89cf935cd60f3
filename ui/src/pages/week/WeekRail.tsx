import { FocusBoundaryLine } from '../../life/BoundaryNotice';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { History } from 'lucide-react';

type Props = {
  focusMinutes: number;
  openTimeRate: number;
  /** The focus button's content; it keeps its own clock while a timer runs. */
  focusButton: ReactNode;
  focusBusy: boolean;
  onFocus: () => void;
  onLogFocus: (() => void) | undefined;
  /** The week's priority card. */
  priorityCard: ReactNode;
};

// The rail beside the grid: this week's focus figures and its priority.
export function WeekRail({ focusMinutes, openTimeRate, focusButton, focusBusy, onFocus, onLogFocus, priorityCard }: Props) {
  const { t } = useTranslation('calendar');
  return (
    <aside className="week-rail">
      <section className="rail-card focus-card" aria-labelledby="focus-card-title">
        <p className="eyebrow">
          <span className="pulse-dot" aria-hidden />
          {t('weeklyEnergy')}
        </p>
        <h2 id="focus-card-title">{t('focusCardTitle')}</h2>
        <p className="rail-copy">{t('focusCardTimerCopy')}</p>
        <FocusBoundaryLine />
        <dl className="focus-figures">
          <div>
            <dt>{t('focusHours')}</dt>
            <dd className="figures" data-testid="focus-hours" data-long={(focusMinutes / 60).toFixed(1).length > 5 || undefined}>
              {(focusMinutes / 60).toFixed(1)}
            </dd>
          </div>
          <div>
            <dt>{t('whitespace')}</dt>
            <dd className="figures" data-testid="open-time-rate">
              {openTimeRate}%
            </dd>
          </div>
        </dl>
        <div className="focus-card-actions">
          <button
            type="button"
            className="button primary focus-card-button"
            data-busy={focusBusy || undefined}
            aria-busy={focusBusy || undefined}
            onClick={onFocus}
          >
            {focusButton}
          </button>
          <button type="button" className="button" disabled={onLogFocus === undefined} onClick={onLogFocus}>
            <History size={16} aria-hidden />
            {t('logFocus')}
          </button>
        </div>
      </section>
      {priorityCard}
    </aside>
  );
}
