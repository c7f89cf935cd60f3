import { useTranslation } from 'react-i18next';
import {
  Bar,
  BarChart,
  CartesianGrid,
  Cell,
  LabelList,
  Legend,
  Line,
  LineChart,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { type CategorySummary, type InsightPoint, type InsightsSummary, type LifeCategory } from '@core/insights';
import { hoursOneDecimal } from '@core/rounding';
import { hourTickLabel, hourTicks } from './hourTicks';

export const CATEGORY_COLOURS: Record<LifeCategory, string> = { rest: '#c7af82', health: '#8faa81', life: '#83a4aa' };

// Chart text is SVG, which the automatic contrast check does not see: these
// greys are measured to stay above 4.5 : 1 on the card and the hover band.
const CHART_TEXT = '#636b63';
const AXIS_TICK = { fontSize: 11, fill: CHART_TEXT };
const VALUE_TICK = { fontSize: 11, fill: CHART_TEXT };
const HIGHLIGHT = { fill: '#f4f6f0' };

/** Recharts reports the hovered point's index as a string or number; the point it names, if any. */
function pointAt<T>(items: readonly T[], index: unknown): T | undefined {
  const n = typeof index === 'number' ? index : typeof index === 'string' && index !== '' ? Number(index) : NaN;
  return Number.isInteger(n) ? items[n] : undefined;
}

/**
 * Index of the point under a click, from where the chart drew its points. A
 * click is not always preceded by a pointer move over the chart (a tap, or a
 * pointer that rested elsewhere), so the chart's own hover index may be stale.
 */
function pointIndexAt(box: HTMLElement, clientX: number, count: number, line: boolean): number | undefined {
  if (count === 0) return undefined;
  const grid = box.querySelector('.recharts-cartesian-grid')?.getBoundingClientRect();
  if (grid === undefined || grid.width <= 0 || clientX < grid.left || clientX > grid.right) return undefined;
  const dots = line ? [...(box.querySelector('.recharts-line-dots')?.querySelectorAll('circle') ?? [])] : [];
  if (dots.length === count) {
    let nearest = 0;
    let distance = Infinity;
    dots.forEach((dot, index) => {
      const r = dot.getBoundingClientRect();
      const d = Math.abs(r.left + r.width / 2 - clientX);
      if (d < distance) [nearest, distance] = [index, d];
    });
    return nearest;
  }
  // Columns share the plot's width equally.
  return Math.min(count - 1, Math.floor(((clientX - grid.left) / grid.width) * count));
}

type TooltipProps = { active?: boolean; payload?: ReadonlyArray<{ payload?: unknown }> };

function PointTooltip({ active, payload }: TooltipProps) {
  const { t } = useTranslation('insights');
  const point = payload?.[0]?.payload as InsightPoint | undefined;
  if (!active || !point) return null;
  return (
    <div className="chart-tooltip">
      <strong>{point.rangeLabel}</strong>
      <span>{t('focusTooltip', { minutes: point.focusMinutes, count: point.focusCount })}</span>
      <span>{t('lifeTooltip', { minutes: point.lifeMinutes, count: point.lifeCount })}</span>
    </div>
  );
}

type FocusChartProps = {
  summary: InsightsSummary;
  label: string;
  onSelectPoint: (key: string) => void;
};

// One week: a column per day with the daily average; longer periods: a focus
// line and a life line per week. A click anywhere over a point selects it.
export function FocusChart({ summary, label, onSelectPoint }: FocusChartProps) {
  const { t } = useTranslation('insights');
  const points = summary.points;
  const onClick = (state: { activeTooltipIndex?: unknown } | null, event?: React.MouseEvent) => {
    const box = event?.currentTarget instanceof Element ? event.currentTarget.closest<HTMLElement>('.chart-box') : null;
    const index = box ? pointIndexAt(box, event!.clientX, points.length, summary.rangeWeeks !== 1) : undefined;
    const point = index !== undefined ? points[index] : pointAt(points, state?.activeTooltipIndex);
    if (point) onSelectPoint(point.key);
  };
  const ticks = hourTicks(Math.max(...points.map((p) => (summary.rangeWeeks === 1 ? p.focusMinutes : Math.max(p.focusMinutes, p.lifeMinutes)))));
  const valueAxis = (
    <YAxis
      width={34}
      axisLine={false}
      tickLine={false}
      tick={VALUE_TICK}
      ticks={ticks}
      domain={[0, ticks[ticks.length - 1]!]}
      tickFormatter={hourTickLabel}
    />
  );
  const common = {
    data: points,
    onClick,
    accessibilityLayer: true,
    title: label,
  };
  return (
    <div className="chart-box" data-testid="focus-chart" data-period={summary.rangeWeeks}>
      <ResponsiveContainer width="100%" height="100%">
        {summary.rangeWeeks === 1 ? (
          <BarChart {...common} margin={{ top: 18, right: 8, left: -18, bottom: 0 }}>
            <CartesianGrid vertical={false} stroke="#edf0ea" />
            <XAxis dataKey="label" axisLine={false} tickLine={false} tick={AXIS_TICK} />
            {valueAxis}
            <Tooltip cursor={HIGHLIGHT} content={(props) => <PointTooltip {...props} />} />
            <ReferenceLine y={summary.focusMinutes / 7} stroke="#9aac87" strokeDasharray="3 4" />
            <Bar
              dataKey="focusMinutes"
              name={t('focusMinutes')}
              fill="#6f8d73"
              radius={[6, 6, 2, 2]}
              maxBarSize={34}
              isAnimationActive={false}
            />
          </BarChart>
        ) : (
          <LineChart {...common} margin={{ top: 18, right: 12, left: -18, bottom: 0 }}>
            <CartesianGrid vertical={false} stroke="#edf0ea" />
            <XAxis
              dataKey="label"
              axisLine={false}
              tickLine={false}
              tick={AXIS_TICK}
              interval={summary.rangeWeeks === 12 ? 1 : 0}
            />
            {valueAxis}
            <Tooltip content={(props) => <PointTooltip {...props} />} />
            <Legend iconType="plainline" wrapperStyle={{ fontSize: 11, color: CHART_TEXT }} />
            <Line
              type="monotone"
              dataKey="focusMinutes"
              name={t('focus')}
              stroke="#587c62"
              strokeWidth={2.5}
              dot={{ r: 3, fill: '#587c62', strokeWidth: 0 }}
              activeDot={{ r: 5, fill: '#587c62' }}
              isAnimationActive={false}
            />
            <Line
              type="monotone"
              dataKey="lifeMinutes"
              name={t('lifeCommitments')}
              stroke="#839da5"
              strokeWidth={2}
              strokeDasharray="5 4"
              dot={{ r: 2.5, fill: '#839da5', strokeWidth: 0 }}
              activeDot={{ r: 4, fill: '#839da5' }}
              isAnimationActive={false}
            />
          </LineChart>
        )}
      </ResponsiveContainer>
    </div>
  );
}

type CategoryRow = CategorySummary & { label: string; valueLabel: string };

function CategoryTooltip({ active, payload }: TooltipProps) {
  const { t } = useTranslation('insights');
  const row = payload?.[0]?.payload as CategoryRow | undefined;
  if (!active || !row) return null;
  return (
    <div className="chart-tooltip">
      <strong>{row.label}</strong>
      <span>{t('categoryTooltip', { minutes: row.minutes, percentage: row.percentage })}</span>
      <span>{t('categoryCount', { count: row.count })}</span>
    </div>
  );
}

type CategoryChartProps = {
  categories: CategorySummary[];
  label: string;
  onSelectCategory: (category: LifeCategory) => void;
};

export function CategoryChart({ categories, label, onSelectCategory }: CategoryChartProps) {
  const { t } = useTranslation('insights');
  const rows: CategoryRow[] = categories.map((c) => ({
    ...c,
    label: t(c.category),
    valueLabel: `${hoursOneDecimal(c.minutes)} ${t('hoursShort')}`,
  }));
  const onClick = (state: { activeTooltipIndex?: unknown } | null) => {
    const row = pointAt(rows, state?.activeTooltipIndex);
    if (row) onSelectCategory(row.category);
  };
  return (
    <div className="chart-box category-chart" data-testid="category-chart">
      <ResponsiveContainer width="100%" height="100%">
        <BarChart
          data={rows}
          layout="vertical"
          margin={{ top: 18, right: 55, left: 0, bottom: 0 }}
          onClick={onClick}
          accessibilityLayer
          title={label}
        >
          <XAxis type="number" dataKey="minutes" hide />
          <YAxis
            type="category"
            dataKey="label"
            width={35}
            axisLine={false}
            tickLine={false}
            tick={AXIS_TICK}
          />
          <Tooltip cursor={HIGHLIGHT} content={(props) => <CategoryTooltip {...props} />} />
          <Bar dataKey="minutes" radius={[0, 6, 6, 0]} isAnimationActive={false} barSize={18}>
            {rows.map((row) => (
              <Cell key={row.category} fill={CATEGORY_COLOURS[row.category]} />
            ))}
            <LabelList dataKey="valueLabel" position="right" style={{ fontSize: 11, fill: CHART_TEXT }} />
          </Bar>
        </BarChart>
      </ResponsiveContainer>
    </div>
  );
}
