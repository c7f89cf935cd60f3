import { memo, startTransition, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ArrowLeft, ArrowRight, ChartColumn, Clock, Leaf, Share2, Sparkles } from 'lucide-react';
import { addDays, parseDateKey, toDateKey } from '@core/dates';
import { INSIGHT_PERIODS, LIFE_CATEGORIES, computeInsights, selectDetailRecords, type DetailSelection, type InsightPeriod, type InsightsSummary } from '@core/insights';
import { type Occurrence, type Project } from '@core/records';
import { hoursOneDecimal } from '@core/rounding';
import { useControllers } from '../../controllers';
import { afterNextPaint } from '../../host/afterPaint';
import { useStore, useStoreValue } from '../../controllers/store';
import { activeLanguageStore } from '../../i18n';
import { useHeldWhileUnseen, useStagesWhileUnseen } from '../../frame/unseen';
import { DetailRows } from './DetailRows';
import { ShareDialog } from './share/ShareDialog';
import { LifeKeptCard } from '../../life/LifeKeptCard';
import '../../../assets/styles/insights.css';

type Charts = typeof import('./charts');

// The charts and their library are a chunk of their own, asked for once the
// page has been painted: a first visit shows the figures without waiting for
// that script, and its compiling does not hold their first frame.
let loadedCharts: Charts | undefined;
let chartsLoading: Promise<Charts> | undefined;

function useChartsAfterPaint(): Charts | undefined {
  const [charts, setCharts] = useState(loadedCharts);
  const [failed, setFailed] = useState<{ error: unknown }>();
  // Shown as a page whose script failed to load is.
  if (failed) throw failed.error;
  useEffect(() => {
    if (charts) return;
    let live = true;
    const cancel = afterNextPaint(() => {
      chartsLoading ??= import('./charts').then((module) => (loadedCharts = module));
      chartsLoading.then(
        // Drawn in a transition: unseen, the page must not hold the one in view.
        (module) => live && startTransition(() => setCharts(module)),
        (error: unknown) => live && setFailed({ error }),
      );
    });
    return () => {
      live = false;
      cancel();
    };
  }, [charts]);
  return charts;
}

const ALL: DetailSelection = { kind: 'all' };

function selectionValue(selection: DetailSelection): string {
  if (selection.kind === 'all') return 'all';
  if (selection.kind === 'period') return `period:${selection.key}`;
  return `category:${selection.category}`;
}

function parseSelection(value: string): DetailSelection {
  if (value.startsWith('period:')) return { kind: 'period', key: value.slice('period:'.length) };
  if (value.startsWith('category:')) {
    const category = LIFE_CATEGORIES.find((c) => `category:${c}` === value);
    if (category) return { kind: 'category', category };
  }
  return ALL;
}

// Loaded on the first visit to the page (its own chunk, with the share card;
// the charts follow in theirs).
export default function InsightsPage() {
  const { t } = useTranslation('insights');
  const { storage, navigation, clock, diagnostics } = useControllers();
  const [data, anchor, language] = useHeldWhileUnseen([
    useStoreValue(storage, (state) => state.data),
    useStore(navigation).anchor,
    useStore(activeLanguageStore),
  ] as const);
  const [period, setPeriod] = useState<InsightPeriod>(1);
  // The selection belongs to one anchor and period; any change of either
  // shows all records again.
  const scope = `${anchor.getTime()}|${period}`;
  const [picked, setPicked] = useState<{ scope: string; selection: DetailSelection }>({ scope, selection: ALL });
  const selection = picked.scope === scope ? picked.selection : ALL;
  const scopeRef = useRef(scope);
  scopeRef.current = scope;
  // One function for the page's life, so the chart cards skip renders their props do not ask for.
  const select = useCallback((next: DetailSelection) => setPicked({ scope: scopeRef.current, selection: next }), []);
  // The moment the share dialog was opened; its "As of" line is fixed to it.
  const [shareOpenedAt, setShareOpenedAt] = useState<Date | null>(null);

  const summary = useMemo(() => computeInsights(data.events, anchor, period, language), [data.events, anchor, period, language]);
  const details = useMemo(() => selectDetailRecords(summary, selection), [summary, selection]);
  // Each chart costs more to draw the first time than the rest of the page.
  const chartsDrawn = useStagesWhileUnseen(2);
  const charts = useChartsAfterPaint();

  const moveWeeks = (weeks: number) => navigation.setAnchor(parseDateKey(toDateKey(addDays(anchor, 7 * weeks))));
  const rangeText =
    period === 1 ? summary.rangeLabel : `${t('recentWeeks', { count: period })} · ${summary.rangeLabel}`;
  const onRenderFailed = useCallback(() => diagnostics.record('frontend_unhandled_error'), [diagnostics]);

  return (
    <section className="insights-page" data-testid="page-insights">
      <header className="insights-intro">
        <p className="insights-intro-text">
          <ChartColumn size={18} aria-hidden />
          {t('intro')}
        </p>
        <p className="insights-range" data-testid="insights-range">
          {rangeText}
        </p>
        <div className="insights-actions">
          <button type="button" className="button" onClick={() => setShareOpenedAt(new Date(clock.now()))}>
            <Share2 size={16} aria-hidden />
            {t('open', { ns: 'share' })}
          </button>
          <div className="insights-segmented" role="group" aria-label={t('range')}>
            {INSIGHT_PERIODS.map((n) => (
              <button key={n} type="button" aria-pressed={period === n} onClick={() => setPeriod(n)}>
                {n === 1 ? t('thisWeek') : t('recentWeeks', { count: n })}
              </button>
            ))}
          </div>
          <div className="insights-nav">
            <button type="button" className="icon-button" aria-label={t('previousWeek')} onClick={() => moveWeeks(-1)}>
              <ArrowLeft size={16} aria-hidden />
            </button>
            <button type="button" className="button ghost" onClick={() => navigation.setAnchor(new Date(clock.now()))}>
              {t('today')}
            </button>
            <button type="button" className="icon-button" aria-label={t('nextWeek')} onClick={() => moveWeeks(1)}>
              <ArrowRight size={16} aria-hidden />
            </button>
          </div>
        </div>
      </header>

      <div className="insights-figures" aria-live="polite">
        <FigureCard
          icon={<Clock size={18} aria-hidden />}
          value={hoursOneDecimal(summary.focusMinutes)}
          caption={t('focusHours')}
          line={t('completedRecords', { count: summary.focusCount })}
          guide="focus-insight"
          testId="figure-focus"
        />
        <FigureCard
          icon={<Leaf size={18} aria-hidden />}
          value={hoursOneDecimal(summary.lifeMinutes)}
          caption={t('lifeHours')}
          line={t('lifeSummary')}
          guide="life-insight"
          testId="figure-life"
        />
        <FigureCard
          icon={<ChartColumn size={18} aria-hidden />}
          value={String(summary.focusAverage)}
          caption={t('averageFocus')}
          line={t('averageHint')}
          testId="figure-average"
        />
      </div>

      <div className="insights-charts">
        <FocusCard summary={summary} charts={chartsDrawn >= 1 ? charts : undefined} onSelect={select} />
        <BalanceCard
          summary={summary}
          period={period}
          selection={selection}
          charts={chartsDrawn >= 2 ? charts : undefined}
          onSelect={select}
        />
      </div>

      <LifeKeptCard data={data} anchor={anchor} weeks={period} />

      <DetailSection
        summary={summary}
        selection={selection}
        details={details}
        projects={data.projects}
        onSelect={select}
      />

      {shareOpenedAt !== null && (
        <ShareDialog
          appData={data}
          anchor={anchor}
          now={shareOpenedAt}
          initialLanguage={language === 'zh-CN' ? 'zh-CN' : 'en'}
          onClose={() => setShareOpenedAt(null)}
          onRenderFailed={onRenderFailed}
        />
      )}
    </section>
  );
}

type FigureCardProps = {
  icon: React.ReactNode;
  value: string;
  caption: string;
  line: string;
  guide?: string;
  testId: string;
};

function FigureCard({ icon, value, caption, line, guide, testId }: FigureCardProps) {
  return (
    <article className="insights-card figure-card" data-guide={guide} data-testid={testId}>
      <span className="figure-icon">{icon}</span>
      <p className="figure-value figures">{value}</p>
      <h3>{caption}</h3>
      <p className="figure-line">{line}</p>
    </article>
  );
}

/** `charts`: the chart is drawn once they are given. */
type FocusCardProps = { summary: InsightsSummary; charts: Charts | undefined; onSelect: (s: DetailSelection) => void };

const FocusCard = memo(function FocusCard({ summary, charts, onSelect }: FocusCardProps) {
  const { t } = useTranslation('insights');
  const heading = summary.rangeWeeks === 1 ? t('weekRhythm') : t('trend');
  return (
    <article className="insights-card chart-card" aria-labelledby="focus-chart-title">
      <header className="chart-card-header">
        <div>
          <h3 id="focus-chart-title">{heading}</h3>
          <p className="chart-hint">{summary.rangeWeeks === 1 ? t('clickDay') : t('clickWeek')}</p>
        </div>
        <span className="chart-unit">{t('hoursUnit')}</span>
      </header>
      {summary.events.length === 0 ? (
        <div className="chart-empty" data-testid="focus-chart-empty">
          <p>{t('noData')}</p>
          <small>{t('noDataHint')}</small>
        </div>
      ) : charts ? (
        <charts.FocusChart summary={summary} label={heading} onSelectPoint={(key) => onSelect({ kind: 'period', key })} />
      ) : (
        <div className="chart-box" />
      )}
    </article>
  );
});

type BalanceCardProps = {
  summary: InsightsSummary;
  period: InsightPeriod;
  selection: DetailSelection;
  charts: Charts | undefined;
  onSelect: (s: DetailSelection) => void;
};

const BalanceCard = memo(function BalanceCard({ summary, period, selection, charts, onSelect }: BalanceCardProps) {
  const { t } = useTranslation('insights');
  return (
    <article className="insights-card chart-card" aria-labelledby="balance-chart-title">
      <header className="chart-card-header">
        <div>
          <h3 id="balance-chart-title">{t('distribution')}</h3>
          <p className="chart-hint">{t('clickCategory')}</p>
        </div>
        <span className="chart-unit">{period === 1 ? t('thisWeek') : t('recentWeeks', { count: period })}</span>
      </header>
      {summary.lifeMinutes === 0 ? (
        <div className="chart-empty category-empty" data-testid="category-chart-empty">
          <p>{t('noLifeData')}</p>
          <small>{t('noLifeDataHint')}</small>
        </div>
      ) : !charts ? (
        <div className="chart-box category-chart" />
      ) : (
        <charts.CategoryChart
          categories={summary.categories}
          label={t('distribution')}
          onSelectCategory={(category) => onSelect({ kind: 'category', category })}
        />
      )}
      <div className="category-buttons" role="group" aria-label={t('details')}>
        {summary.categories.map((c) => (
          <button
            key={c.category}
            type="button"
            className="category-button"
            data-active={selection.kind === 'category' && selection.category === c.category ? 'true' : undefined}
            aria-pressed={selection.kind === 'category' && selection.category === c.category}
            onClick={() => onSelect({ kind: 'category', category: c.category })}
          >
            <span className="category-dot" data-category={c.category} aria-hidden />
            <span>{t(c.category)}</span>
            <span className="figures">{c.percentage}%</span>
          </button>
        ))}
      </div>
      <p className="insights-reflection" data-testid="insights-reflection">
        <Sparkles size={16} aria-hidden />
        {summary.focusMinutes > 0 ? t('reflectionHasFocus', { count: summary.focusCount }) : t('reflectionEmpty')}
      </p>
    </article>
  );
});

type DetailSectionProps = {
  summary: InsightsSummary;
  selection: DetailSelection;
  details: Occurrence[];
  projects: Project[];
  onSelect: (s: DetailSelection) => void;
};

function DetailSection({ summary, selection, details, projects, onSelect }: DetailSectionProps) {
  const { t } = useTranslation('insights');
  const oneWeek = summary.rangeWeeks === 1;
  const allTitle = oneWeek ? t('allRecords') : t('allRangeRecords');
  const title =
    selection.kind === 'all'
      ? allTitle
      : selection.kind === 'category'
        ? t(selection.category)
        : oneWeek
          ? t('dateRecords')
          : t('weekRecords');
  const projectNames = useMemo(() => new Map(projects.map((p) => [p.id, p.name])), [projects]);
  const source = (o: Occurrence) => {
    if (o.type !== 'focus') return t(o.type);
    if (o.projectId === undefined) return t('focus');
    return projectNames.get(o.projectId) ?? t('unlinkedProject');
  };
  return (
    <section className="insights-card detail-section" aria-labelledby="detail-title" data-testid="insights-details">
      <header className="detail-header">
        <div>
          <p className="chart-hint">{t('source')}</p>
          <h3 id="detail-title">{title}</h3>
        </div>
        <label className="detail-picker">
          <span>{t('viewDetails')}</span>
          <select
            aria-label={t('selectDetails')}
            value={selectionValue(selection)}
            onChange={(event) => onSelect(parseSelection(event.target.value))}
          >
            <option value="all">{allTitle}</option>
            <optgroup label={oneWeek ? t('byDate') : t('byWeek')}>
              {summary.points.map((p) => (
                <option key={p.key} value={`period:${p.key}`}>
                  {p.rangeLabel}
                </option>
              ))}
            </optgroup>
            <optgroup label={t('byCategory')}>
              {LIFE_CATEGORIES.map((c) => (
                <option key={c} value={`category:${c}`}>
                  {t(c)}
                </option>
              ))}
            </optgroup>
          </select>
        </label>
      </header>
      <div data-testid="detail-list">
        {details.length === 0 ? (
          <p className="detail-empty">{t('noMatching')}</p>
        ) : (
          <DetailRows
            items={details}
            label={title}
            rowKey={(o) => `${o.id}|${o.date}`}
            renderRow={(o) => (
              <>
                <span className="dot" data-type={o.type} aria-hidden />
                <div className="detail-main">
                  <strong>{o.title}</strong>
                  <span className="detail-line">
                    {o.date} · {o.start} · {t('durationMinutes', { count: o.duration })}
                  </span>
                </div>
                <span className="detail-source">{source(o)}</span>
              </>
            )}
          />
        )}
      </div>
    </section>
  );
}
