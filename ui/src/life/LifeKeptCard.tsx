import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { HeartHandshake } from 'lucide-react';
import { computeLifeKept } from '@core/lifeKept';
import { shiftDateKey } from '@core/dates';
import type { AppData } from '@core/records';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import '../../assets/styles/life.css';

const percent = (part: number, whole: number) => (whole > 0 ? Math.round((part * 100) / whole) : 0);

// The insights card of the life side: how many life commitments of the
// period were kept, per type and per week, with the list behind it.
export function LifeKeptCard({ data, anchor, weeks }: { data: AppData; anchor: Date; weeks: number }) {
  const { t } = useTranslation('insights');
  const { life } = useControllers();
  const { now } = useStore(life);
  const [open, setOpen] = useState(false);
  const summary = useMemo(() => computeLifeKept(data.events, data.outcomes, anchor, weeks, now), [data.events, data.outcomes, anchor, weeks, now]);
  const most = Math.max(1, ...summary.weeks.map((w) => w.planned));
  return (
    <article className="insights-card life-kept-card" aria-labelledby="life-kept-title" data-testid="life-kept-card">
      <header className="chart-card-header">
        <div>
          <h3 id="life-kept-title">
            <HeartHandshake size={16} aria-hidden /> {t('lifeKept.title')}
          </h3>
          <p className="chart-hint">{t('lifeKept.hint')}</p>
        </div>
      </header>
      {summary.planned === 0 ? (
        <p className="detail-empty">{t('lifeKept.noneYet')}</p>
      ) : (
        <>
          <div className="life-kept-figures">
            <p data-testid="life-kept-marked">
              <strong className="figures">{summary.kept}</strong> {t('lifeKept.keptOfMarked', { kept: summary.kept, marked: summary.marked })}
            </p>
            <p data-testid="life-kept-planned">{t('lifeKept.keptOfPlanned', { kept: summary.kept, planned: summary.planned })}</p>
          </div>
          <div className="life-kept-types">
            {summary.byType.map((row) => (
              <div key={row.type} style={{ display: 'contents' }} data-testid={`life-kept-${row.type}`}>
                <span>{t(row.type)}</span>
                <span className="life-kept-bar" aria-hidden>
                  <span style={{ width: `${percent(row.kept, row.planned)}%` }} />
                </span>
                <span className="figures">{t('lifeKept.keptOfPlanned', { kept: row.kept, planned: row.planned })}</span>
              </div>
            ))}
          </div>
          {summary.weeks.length > 1 && (
            <>
              <h4 className="chart-hint">{t('lifeKept.trend')}</h4>
              <ul className="life-kept-trend" aria-label={t('lifeKept.trend')}>
                {summary.weeks.map((week) => (
                  <li
                    key={week.monday}
                    style={{ flexBasis: 0 }}
                    aria-label={t('lifeKept.weekValue', { label: `${week.monday} – ${shiftDateKey(week.monday, 6)}`, kept: week.kept, planned: week.planned })}
                  >
                    <span style={{ height: `${(week.kept * 100) / most}%` }} />
                  </li>
                ))}
              </ul>
            </>
          )}
          <button type="button" className="button ghost" aria-expanded={open} onClick={() => setOpen(!open)}>
            {open ? t('lifeKept.hideOccurrences') : t('lifeKept.showOccurrences')}
          </button>
          {open && (
            <ul className="life-kept-list" data-testid="life-kept-list">
              {summary.occurrences.map(({ occurrence, outcome }) => (
                <li key={`${occurrence.sourceId}@${occurrence.occurrenceDate}`}>
                  <span>
                    <span className="dot" data-type={occurrence.type} aria-hidden /> {occurrence.title}
                    <small className="figures"> · {occurrence.date} · {occurrence.start}</small>
                  </span>
                  <span>{t(`lifeFirst.${outcome ?? 'unmarked'}`, { ns: 'calendar' })}</span>
                </li>
              ))}
            </ul>
          )}
        </>
      )}
    </article>
  );
}
