// Figures of the insights page and the share card. Durations are the
// events' own minutes, counted whole on their date: unlike open time they are
// neither clipped to the display range nor merged where events overlap.

import { dayNumberOfKey, formatWeekRange, parseDateKey, shiftDateKey, startOfWeek, toDateKey, weekDates } from './dates';
import { dateFormat, weekdayShortLabel } from './dateLabels';
import { displayRangeOf, openTimeOfOccurrences } from './openTime';
import { savedPriority } from './priority';
import { LIFE_TYPES } from './records';
import type { AppData, CalendarEvent, DateKey, EventType, Occurrence } from './records';
import { compareOccurrences, occurrencesOfWeeks } from './recurrence';
import { roundHalfUp } from './rounding';

export const INSIGHT_PERIODS = [1, 4, 8, 12] as const;
export type InsightPeriod = (typeof INSIGHT_PERIODS)[number];

export type LifeCategory = Exclude<EventType, 'focus'>;
/** The three categories, always in this order. */
export const LIFE_CATEGORIES = LIFE_TYPES as readonly LifeCategory[];

export interface InsightPoint {
  /** The day's key for a day point, the Monday's key for a week point. */
  key: DateKey;
  label: string;
  rangeLabel: string;
  focusMinutes: number;
  focusCount: number;
  lifeMinutes: number;
  lifeCount: number;
}

export interface CategorySummary {
  category: LifeCategory;
  minutes: number;
  count: number;
  percentage: number;
  hours: number;
}

export interface InsightsSummary {
  rangeWeeks: InsightPeriod;
  start: DateKey;
  end: DateKey;
  rangeLabel: string;
  events: Occurrence[];
  points: InsightPoint[];
  categories: CategorySummary[];
  focusMinutes: number;
  focusCount: number;
  lifeMinutes: number;
  lifeCount: number;
  focusAverage: number;
}

export type DetailSelection =
  | { kind: 'all' }
  | { kind: 'period'; key: DateKey }
  | { kind: 'category'; category: LifeCategory };

export type PriorityStatus = 'completed' | 'progress';

export interface ShareWeekSummary {
  start: DateKey;
  end: DateKey;
  rangeLabel: string;
  isCurrentWeek: boolean;
  /** Today's key while the week is the current one. */
  cutoffDate?: DateKey;
  focusMinutes: number;
  focusCount: number;
  whitespaceMinutes: number;
  whitespaceRate: number;
  categories: { category: LifeCategory; minutes: number }[];
  priorityStatus?: PriorityStatus;
  days: { key: DateKey; focusMinutes: number; lifeMinutes: number }[];
  hasRecordedContent: boolean;
}

/** Numeric month and day in the language's order (English: 3/2). */
function monthDayLabel(key: DateKey, language: string): string {
  return dateFormat(language, { month: 'numeric', day: 'numeric' }).format(parseDateKey(key));
}

/** Weekday, abbreviated month and day (English: Mon, Mar 2). */
function dayRangeLabel(key: DateKey, language: string): string {
  return dateFormat(language, { weekday: 'short', month: 'short', day: 'numeric' }).format(parseDateKey(key));
}

function weekRangeLabel(first: DateKey, last: DateKey, language: string): string {
  return formatWeekRange([parseDateKey(first), parseDateKey(last)], language);
}

interface Tally {
  focusMinutes: number;
  focusCount: number;
  lifeMinutes: number;
  lifeCount: number;
}

function emptyTally(): Tally {
  return { focusMinutes: 0, focusCount: 0, lifeMinutes: 0, lifeCount: 0 };
}

function count(tally: Tally, occurrence: Occurrence): void {
  if (occurrence.type === 'focus') {
    tally.focusMinutes += occurrence.duration;
    tally.focusCount += 1;
  } else {
    tally.lifeMinutes += occurrence.duration;
    tally.lifeCount += 1;
  }
}

export function computeInsights(
  events: readonly CalendarEvent[],
  anchor: Date,
  rangeWeeks: InsightPeriod,
  language = 'zh-CN',
): InsightsSummary {
  const monday = toDateKey(startOfWeek(anchor));
  const start = shiftDateKey(monday, -7 * (rangeWeeks - 1));
  const end = shiftDateKey(monday, 6);
  const occurrences = occurrencesOfWeeks(events, start, rangeWeeks);

  // Each date of the period maps to the point it counts in: its own day for a
  // one-week period, its week otherwise. Keys come from calendar arithmetic,
  // so a clock change inside the period shifts nothing.
  const byDay = rangeWeeks === 1;
  const points: InsightPoint[] = [];
  const pointOfDate = new Map<DateKey, InsightPoint>();
  for (let day = 0; day < 7 * rangeWeeks; day += 1) {
    const key = shiftDateKey(start, day);
    if (byDay || day % 7 === 0) {
      points.push({
        key,
        label: byDay ? weekdayShortLabel(key, language) : monthDayLabel(key, language),
        rangeLabel: byDay ? dayRangeLabel(key, language) : weekRangeLabel(key, shiftDateKey(key, 6), language),
        ...emptyTally(),
      });
    }
    pointOfDate.set(key, points[points.length - 1]!);
  }

  const totals = emptyTally();
  const byCategory = new Map<EventType, { minutes: number; count: number }>(
    LIFE_CATEGORIES.map((c) => [c, { minutes: 0, count: 0 }]),
  );
  // Occurrences come sorted by date, so the point changes only with the date.
  let date: DateKey | undefined;
  let point: InsightPoint | undefined;
  for (const occurrence of occurrences) {
    if (occurrence.date !== date) {
      date = occurrence.date;
      point = pointOfDate.get(date);
    }
    count(totals, occurrence);
    if (point !== undefined) count(point, occurrence);
    const category = byCategory.get(occurrence.type);
    if (category !== undefined) {
      category.minutes += occurrence.duration;
      category.count += 1;
    }
  }

  const categories = LIFE_CATEGORIES.map((category): CategorySummary => {
    const { minutes, count: n } = byCategory.get(category)!;
    return {
      category,
      minutes,
      count: n,
      percentage: totals.lifeMinutes > 0 ? roundHalfUp((minutes * 100) / totals.lifeMinutes) : 0,
      hours: minutes / 60,
    };
  });

  return {
    rangeWeeks,
    start,
    end,
    rangeLabel: weekRangeLabel(start, end, language),
    events: occurrences,
    points,
    categories,
    ...totals,
    focusAverage: totals.focusCount > 0 ? roundHalfUp(totals.focusMinutes / totals.focusCount) : 0,
  };
}

/** The records behind the selected bar, point or category, in the order of the week page. */
export function selectDetailRecords(summary: InsightsSummary, selection: DetailSelection): Occurrence[] {
  let selected: Occurrence[];
  switch (selection.kind) {
    case 'all':
      selected = [...summary.events];
      break;
    case 'period': {
      const last = summary.rangeWeeks > 1 ? shiftDateKey(selection.key, 6) : selection.key;
      selected = summary.events.filter((o) => o.date >= selection.key && o.date <= last);
      break;
    }
    case 'category':
      selected = summary.events.filter((o) => o.type === selection.category);
      break;
  }
  return selected.sort(compareOccurrences);
}

/** The one-week summary printed on the share card. */
export function computeShareWeek(appData: AppData, anchor: Date, language: string, now: Date): ShareWeekSummary {
  const dates = weekDates(anchor);
  const keys = dates.map(toDateKey);
  const start = keys[0]!;
  const end = keys[6]!;
  const today = toDateKey(now);
  const isCurrentWeek = today >= start && today <= end;
  const occurrences = occurrencesOfWeeks(appData.events, start, 1);

  const totals = emptyTally();
  const minutesOf = new Map<EventType, number>(LIFE_CATEGORIES.map((c) => [c, 0]));
  const dayTallies = new Map(keys.map((key) => [key, emptyTally()]));
  for (const occurrence of occurrences) {
    count(totals, occurrence);
    count(dayTallies.get(occurrence.date)!, occurrence);
    if (occurrence.type !== 'focus') minutesOf.set(occurrence.type, (minutesOf.get(occurrence.type) ?? 0) + occurrence.duration);
  }

  const open = openTimeOfOccurrences(occurrences, displayRangeOf(appData.calendarDisplay));
  const priority = savedPriority(appData.priorities, start);
  const summary: ShareWeekSummary = {
    start,
    end,
    rangeLabel: formatWeekRange(dates, language),
    isCurrentWeek,
    focusMinutes: totals.focusMinutes,
    focusCount: totals.focusCount,
    whitespaceMinutes: open.minutes,
    whitespaceRate: open.rate,
    categories: LIFE_CATEGORIES.map((category) => ({ category, minutes: minutesOf.get(category)! })),
    days: keys.map((key) => {
      const tally = dayTallies.get(key)!;
      return { key, focusMinutes: tally.focusMinutes, lifeMinutes: tally.lifeMinutes };
    }),
    hasRecordedContent: totals.focusCount + totals.lifeCount > 0 || priority !== undefined,
  };
  if (isCurrentWeek) summary.cutoffDate = today;
  if (priority !== undefined) summary.priorityStatus = priority.completed ? 'completed' : 'progress';
  return summary;
}

/** Heights of one day's stacked bars on the share card, in percent of the track. */
export interface ShareDayBar {
  key: DateKey;
  focusPercent: number;
  lifePercent: number;
}

const MIN_BAR_PERCENT = 5;

/**
 * Bars scaled to the busiest day (at least 60 minutes); a bar with any
 * minutes is at least 5 % high so it stays visible.
 */
export function shareDayBars(days: ShareWeekSummary['days']): ShareDayBar[] {
  let scale = 60;
  for (const day of days) scale = Math.max(scale, day.focusMinutes + day.lifeMinutes);
  const bar = (minutes: number) => (minutes > 0 ? Math.max(MIN_BAR_PERCENT, (minutes / scale) * 100) : 0);
  return days.map((day) => {
    let focusPercent = bar(day.focusMinutes);
    let lifePercent = bar(day.lifeMinutes);
    // Raising a tiny bar to 5 % on the busiest day would push the stack past
    // the top of its track; the larger bar gives up the difference.
    const excess = focusPercent + lifePercent - 100;
    if (excess > 0) {
      if (lifePercent >= focusPercent) lifePercent -= excess;
      else focusPercent -= excess;
    }
    return { key: day.key, focusPercent, lifePercent };
  });
}

const numberFormats = new Map<string, Intl.NumberFormat>();

/**
 * Hours text of the share card: minutes ÷ 60 with at most one decimal, an
 * exact half rounded away from zero, no trailing zero, the language's digit
 * grouping: 210 → "3.5", 120 → "2", 75 → "1.3".
 */
export function shareHoursText(minutes: number, language: string): string {
  let format = numberFormats.get(language);
  if (format === undefined) {
    format = new Intl.NumberFormat(language, { maximumFractionDigits: 1 });
    numberFormats.set(language, format);
  }
  // Round in tenths first: minutes ÷ 60 itself is rarely exact in binary, and
  // 9 minutes (0.15 h) would otherwise show as 0.1.
  const tenths = roundHalfUp(Math.abs(minutes) / 6);
  return format.format((minutes < 0 ? -tenths : tenths) / 10);
}
