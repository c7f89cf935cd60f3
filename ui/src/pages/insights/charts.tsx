// The insights charts, drawn as plain SVG from the box's size: no text is
// measured through the page and nothing is laid out twice, so the first visit
// of a page with years of records paints at once.
import { useLayoutEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { type CategorySummary, type InsightPoint, type InsightsSummary, type LifeCategory } from '@core/insights';
import { hoursOneDecimal } from '@core/rounding';
import { hourTickLabel, hourTicks } from './hourTicks';
import { columnAt, columnCentre, linePointAt, lineX, monotonePath, roundCeiling, roundedBar, type Plot } from './chartGeometry';

export const CATEGORY_COLOURS: Record<LifeCategory, string> = { rest: '#c7af82', health: '#8faa81', life: '#83a4aa' };

// Chart text is SVG, which the automatic contrast check does not see: these
// greys are measured to stay above 4.5 : 1 on the card and the hover band.
const CHART_TEXT = '#636b63';
const GRID = '#edf0ea';
const HIGHLIGHT = '#f4f6f0';
const HIGHLIGHT_EDGE = '#dfe4da';
const FOCUS_BAR = '#6f8d73';
const FOCUS_LINE = '#587c62';
const LIFE_LINE = '#839da5';
/** Room under the plot for the day or week labels. */
const AXIS_ROOM = 30;
/** Room for the value labels left of the plot; they may reach into the card's padding. */
const VALUE_AXIS_ROOM = 16;

type Size = { width: number; height: number };

/** The box's size, read once before the first paint and again when it changes. */
function useBoxSize() {
  const ref = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<Size | null>(null);
  useLayoutEffect(() => {
    const box = ref.current;
    if (box === null) return;
    const update = (width: number, height: number) =>
      setSize((old) => (old !== null && old.width === width && old.height === height ? old : { width, height }));
    update(box.clientWidth, box.clientHeight);
    if (typeof ResizeObserver !== 'function') return;
    const observer = new ResizeObserver(([entry]) => {
      if (entry) update(Math.round(entry.contentRect.width), Math.round(entry.contentRect.height));
    });
    observer.observe(box);
    return () => observer.disconnect();
  }, []);
  return [ref, size] as const;
}

/**
 * Which point is shown, from the pointer or the keyboard, and the handlers
 * that move it. `indexAt` names the point under a position in the drawing.
 */
function useActivePoint(count: number, indexAt: (x: number, y: number) => number | undefined, onChoose: (index: number) => void) {
  const [active, setActive] = useState<number | undefined>(undefined);
  const shown = active !== undefined && active < count ? active : undefined;
  const position = (event: MouseEvent<SVGSVGElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    return indexAt(event.clientX - box.left, event.clientY - box.top);
  };
  const handlers = {
    onPointerMove: (event: MouseEvent<SVGSVGElement>) => setActive(position(event)),
    onPointerLeave: () => setActive(undefined),
    // A click is not always preceded by a move over the chart (a tap), so it
    // finds its own point.
    onClick: (event: MouseEvent<SVGSVGElement>) => {
      const index = position(event);
      if (index !== undefined) onChoose(index);
    },
    onFocus: () => setActive((old) => old ?? 0),
    onBlur: () => setActive(undefined),
    onKeyDown: (event: KeyboardEvent<SVGSVGElement>) => {
      const current = shown ?? 0;
      const next: Record<string, number> = {
        ArrowRight: current + 1,
        ArrowDown: current + 1,
        ArrowLeft: current - 1,
        ArrowUp: current - 1,
        Home: 0,
        End: count - 1,
      };
      if (event.key in next) {
        event.preventDefault();
        setActive(Math.max(0, Math.min(count - 1, next[event.key]!)));
      } else if ((event.key === 'Enter' || event.key === ' ') && shown !== undefined) {
        event.preventDefault();
        onChoose(shown);
      }
    },
  };
  return [shown, handlers] as const;
}

type ChartFrameProps = {
  testId: string;
  className?: string;
  label: string;
  period?: number;
  size: Size | null;
  boxRef: RefObject<HTMLDivElement | null>;
  handlers: ReturnType<typeof useActivePoint>[1];
  /** The tooltip of the active point, and the x it belongs to. */
  tooltip: { x: number; content: ReactNode } | null;
  tooltipId: string;
  children: ReactNode;
  after?: ReactNode;
};

function ChartFrame({ testId, className, label, period, size, boxRef, handlers, tooltip, tooltipId, children, after }: ChartFrameProps) {
  const width = size?.width ?? 0;
  // Beside the point, on the side with more room.
  const left = tooltip === null ? 0 : tooltip.x < width / 2 ? tooltip.x + 14 : undefined;
  const right = tooltip === null || left !== undefined ? undefined : width - tooltip.x + 14;
  return (
    <div ref={boxRef} className={`chart-box${className ? ` ${className}` : ''}`} data-testid={testId} data-period={period}>
      {size !== null && size.width > 0 && (
        <svg
          className="chart-surface"
          width={size.width}
          height={size.height}
          role="group"
          aria-label={label}
          aria-describedby={tooltip ? tooltipId : undefined}
          tabIndex={0}
          {...handlers}
        >
          {children}
        </svg>
      )}
      {after}
      {tooltip && (
        <div id={tooltipId} className="chart-tooltip" style={{ left, right }}>
          {tooltip.content}
        </div>
      )}
      {/* Read out as the keys move from point to point. */}
      <div className="visually-hidden" aria-live="polite">
        {tooltip?.content}
      </div>
    </div>
  );
}

function PointTooltip({ point }: { point: InsightPoint }) {
  const { t } = useTranslation('insights');
  return (
    <>
      <strong>{point.rangeLabel}</strong>
      <span>{t('focusTooltip', { minutes: point.focusMinutes, count: point.focusCount })}</span>
      <span>{t('lifeTooltip', { minutes: point.lifeMinutes, count: point.lifeCount })}</span>
    </>
  );
}

type FocusChartProps = {
  summary: InsightsSummary;
  label: string;
  onSelectPoint: (key: string) => void;
};

/** Horizontal grid lines and their hour labels. */
function ValueAxis({ plot, ticks }: { plot: Plot; ticks: readonly number[] }) {
  const top = ticks[ticks.length - 1]!;
  return (
    <g className="chart-grid">
      {ticks.map((tick) => {
        const y = plot.top + plot.height * (1 - tick / top);
        return (
          <g key={tick}>
            <line x1={plot.left} x2={plot.left + plot.width} y1={y} y2={y} stroke={GRID} />
            <text className="chart-value-label" x={plot.left - 8} y={y} dy="0.35em" textAnchor="end" fontSize={11} fill={CHART_TEXT}>
              {hourTickLabel(tick)}
            </text>
          </g>
        );
      })}
    </g>
  );
}

// One week: a column per day with the daily average; longer periods: a focus
// line and a life line per week. A click anywhere over a point selects it.
export function FocusChart({ summary, label, onSelectPoint }: FocusChartProps) {
  const { t } = useTranslation('insights');
  const [boxRef, size] = useBoxSize();
  const points = summary.points;
  const byDay = summary.rangeWeeks === 1;
  const ticks = hourTicks(Math.max(...points.map((p) => (byDay ? p.focusMinutes : Math.max(p.focusMinutes, p.lifeMinutes)))));
  const top = ticks[ticks.length - 1]!;
  const legendRoom = byDay ? 0 : 22;
  const plot: Plot = {
    left: VALUE_AXIS_ROOM,
    top: 18,
    width: Math.max(0, (size?.width ?? 0) - VALUE_AXIS_ROOM - (byDay ? 8 : 12)),
    height: Math.max(0, (size?.height ?? 0) - 18 - AXIS_ROOM - legendRoom),
  };
  const xOf = (index: number) => (byDay ? columnCentre(plot, points.length, index) : lineX(plot, points.length, index));
  const yOf = (minutes: number) => plot.top + plot.height * (1 - minutes / top);
  const indexAt = (x: number) => (byDay ? columnAt(plot, points.length, x) : linePointAt(plot, points.length, x));
  const [active, handlers] = useActivePoint(points.length, indexAt, (index) => onSelectPoint(points[index]!.key));
  const activePoint = active !== undefined ? points[active] : undefined;
  const band = plot.width / Math.max(1, points.length);
  // Every label while they fit; twelve weeks label every second Monday.
  const labelEvery = summary.rangeWeeks === 12 ? 2 : 1;

  return (
    <ChartFrame
      testId="focus-chart"
      label={label}
      period={summary.rangeWeeks}
      size={size}
      boxRef={boxRef}
      handlers={handlers}
      tooltipId="focus-chart-tooltip"
      tooltip={activePoint ? { x: xOf(active!), content: <PointTooltip point={activePoint} /> } : null}
      after={
        byDay ? null : (
          <ul className="chart-legend">
            <li>
              <svg width="16" height="6" aria-hidden>
                <line x1="0" x2="16" y1="3" y2="3" stroke={FOCUS_LINE} strokeWidth={2.5} />
              </svg>
              {t('focus')}
            </li>
            <li>
              <svg width="16" height="6" aria-hidden>
                <line x1="0" x2="16" y1="3" y2="3" stroke={LIFE_LINE} strokeWidth={2} strokeDasharray="3 2" />
              </svg>
              {t('lifeCommitments')}
            </li>
          </ul>
        )
      }
    >
      {byDay && active !== undefined && (
        <rect
          className="chart-highlight"
          x={plot.left + band * active}
          y={plot.top}
          width={band}
          height={plot.height}
          fill={HIGHLIGHT}
          stroke={HIGHLIGHT_EDGE}
        />
      )}
      <ValueAxis plot={plot} ticks={ticks} />
      <g className="chart-x-labels">
        {points.map((point, index) =>
          index % labelEvery === 0 ? (
            <text key={point.key} x={xOf(index)} y={plot.top + plot.height + 16} textAnchor="middle" fontSize={11} fill={CHART_TEXT}>
              {point.label}
            </text>
          ) : null,
        )}
      </g>
      {byDay ? (
        <>
          <g className="chart-bars">
            {points.map((point, index) => {
              if (point.focusMinutes <= 0) return null;
              const width = Math.min(34, band * 0.8);
              const y = yOf(point.focusMinutes);
              return (
                <path
                  key={point.key}
                  className="chart-bar"
                  d={roundedBar(xOf(index) - width / 2, y, width, plot.top + plot.height - y, [6, 6, 2, 2])}
                  fill={FOCUS_BAR}
                />
              );
            })}
          </g>
          <line
            className="chart-average"
            x1={plot.left}
            x2={plot.left + plot.width}
            y1={yOf(summary.focusMinutes / 7)}
            y2={yOf(summary.focusMinutes / 7)}
            stroke="#9aac87"
            strokeDasharray="3 4"
          />
        </>
      ) : (
        <>
          {active !== undefined && (
            <line className="chart-cursor" x1={xOf(active)} x2={xOf(active)} y1={plot.top} y2={plot.top + plot.height} stroke="#ccd3c6" />
          )}
          {(
            [
              ['lifeMinutes', LIFE_LINE, 2, '5 4', 2.5, 4],
              ['focusMinutes', FOCUS_LINE, 2.5, undefined, 3, 5],
            ] as const
          ).map(([key, colour, strokeWidth, dash, radius, activeRadius]) => (
            <g key={key} className={`chart-series chart-series-${key === 'focusMinutes' ? 'focus' : 'life'}`}>
              <path
                className="chart-line"
                d={monotonePath(points.map((p, i) => ({ x: xOf(i), y: yOf(p[key]) })))}
                fill="none"
                stroke={colour}
                strokeWidth={strokeWidth}
                strokeDasharray={dash}
              />
              <g className="chart-dots">
                {points.map((p, i) => (
                  <circle key={p.key} className="chart-dot" cx={xOf(i)} cy={yOf(p[key])} r={i === active ? activeRadius : radius} fill={colour} />
                ))}
              </g>
            </g>
          ))}
        </>
      )}
    </ChartFrame>
  );
}

type CategoryRow = CategorySummary & { label: string; valueLabel: string };

function CategoryTooltip({ row }: { row: CategoryRow }) {
  const { t } = useTranslation('insights');
  return (
    <>
      <strong>{row.label}</strong>
      <span>{t('categoryTooltip', { minutes: row.minutes, percentage: row.percentage })}</span>
      <span>{t('categoryCount', { count: row.count })}</span>
    </>
  );
}

type CategoryChartProps = {
  categories: CategorySummary[];
  label: string;
  onSelectCategory: (category: LifeCategory) => void;
};

/** Room left of the bars for the category names, and right of them for the values. */
const NAME_ROOM = 35;
const VALUE_ROOM = 55;
const BAR_THICKNESS = 18;

export function CategoryChart({ categories, label, onSelectCategory }: CategoryChartProps) {
  const { t } = useTranslation('insights');
  const [boxRef, size] = useBoxSize();
  const rows: CategoryRow[] = categories.map((c) => ({
    ...c,
    label: t(c.category),
    valueLabel: `${hoursOneDecimal(c.minutes)} ${t('hoursShort')}`,
  }));
  const plot: Plot = {
    left: NAME_ROOM,
    top: 18,
    width: Math.max(0, (size?.width ?? 0) - NAME_ROOM - VALUE_ROOM),
    height: Math.max(0, (size?.height ?? 0) - 18),
  };
  const band = plot.height / Math.max(1, rows.length);
  const most = roundCeiling(Math.max(0, ...rows.map((r) => r.minutes)));
  const indexAt = (x: number, y: number) =>
    x < 0 || x > plot.left + plot.width + VALUE_ROOM || y < plot.top || y > plot.top + plot.height
      ? undefined
      : Math.min(rows.length - 1, Math.floor((y - plot.top) / band));
  const [active, handlers] = useActivePoint(rows.length, indexAt, (index) => onSelectCategory(rows[index]!.category));
  const activeRow = active !== undefined ? rows[active] : undefined;

  return (
    <ChartFrame
      testId="category-chart"
      className="category-chart"
      label={label}
      size={size}
      boxRef={boxRef}
      handlers={handlers}
      tooltipId="category-chart-tooltip"
      tooltip={activeRow ? { x: plot.left + (plot.width * activeRow.minutes) / most, content: <CategoryTooltip row={activeRow} /> } : null}
    >
      {active !== undefined && (
        <rect
          className="chart-highlight"
          x={plot.left}
          y={plot.top + band * active}
          width={plot.width}
          height={band}
          fill={HIGHLIGHT}
          stroke={HIGHLIGHT_EDGE}
        />
      )}
      {rows.map((row, index) => {
        const centre = plot.top + band * (index + 0.5);
        const length = (plot.width * row.minutes) / most;
        return (
          <g key={row.category} className="chart-category">
            <text x={plot.left - 5} y={centre} dy="0.35em" textAnchor="end" fontSize={11} fill={CHART_TEXT}>
              {row.label}
            </text>
            {length > 0 && (
              <path
                className="chart-bar"
                d={roundedBar(plot.left, centre - BAR_THICKNESS / 2, length, BAR_THICKNESS, [0, 6, 6, 0])}
                fill={CATEGORY_COLOURS[row.category]}
              />
            )}
            <text x={plot.left + length + 5} y={centre} dy="0.35em" fontSize={11} fill={CHART_TEXT}>
              {row.valueLabel}
            </text>
          </g>
        );
      })}
    </ChartFrame>
  );
}
