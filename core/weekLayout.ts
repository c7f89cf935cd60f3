// Everything the week page draws, as plain numbers: the week's dates, the
// grouped occurrences, time marks, block placement and the mapping from a
// pointer position back to a day and a minute. The page only draws.

import { minutesOfTime, shiftDateKey, toDateKey, weekDates, weekdayOfKey } from './dates';
import { displayRangeOf, openTimeOfOccurrences } from './openTime';
import type { OpenTime } from './openTime';
import { priorityStatsOfOccurrences, savedPriority } from './priority';
import type { PriorityStats } from './priority';
import type { AppData, CalendarEvent, DateKey, Occurrence, WeeklyPriority } from './records';
import { compareOccurrences, eventEndMinute, eventsOverlap, expandOccurrences, occurrencesOfWeeks, toOccurrence } from './recurrence';

/** Pixels per hour of the grid. */
export const HOUR_HEIGHT = 56;
/** Blocks shorter than this many visible minutes show only their icon and title. */
export const COMPACT_MINUTES = 60;
/** Height a compact block grows to while hovered or focused. */
export const EXPANDED_BLOCK_HEIGHT = 64;
export const MIN_BLOCK_HEIGHT = 30;
/** Pointer travel, in pixels, that turns a press into a drag. */
export const DRAG_THRESHOLD = 4;
/** Shortest selection a drag makes, in minutes. */
export const MIN_SELECTION_MINUTES = 15;
export const SEARCH_LIMIT = 6;

const BLOCK_SIDE_INSET = 7;
const BLOCK_TOP_INSET = 5;
const BLOCK_BOTTOM_GAP = 7;
const AUTO_SCROLL_EDGE = 48;
const AUTO_SCROLL_STEP = 12;

/** Occurrences of one day whose intervals chain into each other. */
export interface EventGroup {
  date: DateKey;
  startMinute: number;
  /** May pass 1440 when an event runs past midnight. */
  endMinute: number;
  /** Ordered by start, then id. */
  events: Occurrence[];
}

export interface WeekView {
  dates: Date[];
  keys: DateKey[];
  todayKey: DateKey;
  weekStartKey: DateKey;
  /** The week's stored priority; absent when there is none. */
  savedPriority?: WeeklyPriority;
  priorityStats: PriorityStats;
  visibleEventGroups: EventGroup[];
  earlyEvents: Occurrence[];
  lateEvents: Occurrence[];
  /** All focus of the week; the search query does not filter it. */
  focusMinutes: number;
  whitespace: OpenTime;
  calendarStartMinute: number;
  calendarEndMinute: number;
  calendarDuration: number;
  calendarHeight: number;
  latestCalendarStartMinute: number;
  timeMarks: number[];
}

/** The range start, every whole hour strictly inside, and the range end. */
export function timeMarks(startMinute: number, endMinute: number): number[] {
  const marks = [startMinute];
  for (let hour = Math.floor(startMinute / 60) + 1; hour * 60 < endMinute; hour += 1) marks.push(hour * 60);
  if (endMinute > startMinute) marks.push(endMinute);
  return marks;
}

/** Merges overlapping occurrences of a day into groups; touching ones stay apart. */
export function groupOverlaps(occurrences: readonly Occurrence[]): EventGroup[] {
  const sorted = [...occurrences].sort(compareOccurrences);
  const groups: EventGroup[] = [];
  let last: EventGroup | undefined;
  for (const occurrence of sorted) {
    const start = minutesOfTime(occurrence.start);
    const end = eventEndMinute(occurrence);
    if (last !== undefined && last.date === occurrence.date && start < last.endMinute) {
      last.events.push(occurrence);
      if (end > last.endMinute) last.endMinute = end;
    } else {
      last = { date: occurrence.date, startMinute: start, endMinute: end, events: [occurrence] };
      groups.push(last);
    }
  }
  return groups;
}

function titleMatcher(query: string): (title: string) => boolean {
  const needle = query.toLowerCase();
  return (title) => title.toLowerCase().includes(needle);
}

export function buildWeekView(appData: AppData, anchor: Date, query: string, now: Date): WeekView {
  const dates = weekDates(anchor);
  const keys = dates.map(toDateKey);
  const weekStartKey = keys[0]!;
  const occurrences = occurrencesOfWeeks(appData.events, weekStartKey, 1);

  const range = displayRangeOf(appData.calendarDisplay);
  const calendarStartMinute = minutesOfTime(range.start);
  const calendarEndMinute = minutesOfTime(range.end);
  const calendarDuration = calendarEndMinute - calendarStartMinute;

  const matches = titleMatcher(query);
  const matching = query === '' ? occurrences : occurrences.filter((o) => matches(o.title));
  const visibleEventGroups = groupOverlaps(matching).filter(
    (g) => g.endMinute > calendarStartMinute && g.startMinute < calendarEndMinute,
  );
  const earlyEvents = matching.filter((o) => eventEndMinute(o) <= calendarStartMinute);
  const lateEvents = matching.filter((o) => minutesOfTime(o.start) >= calendarEndMinute);

  let focusMinutes = 0;
  for (const o of occurrences) if (o.type === 'focus') focusMinutes += o.duration;

  const saved = savedPriority(appData.priorities, weekStartKey);
  const view: WeekView = {
    dates,
    keys,
    todayKey: toDateKey(now),
    weekStartKey,
    priorityStats: priorityStatsOfOccurrences(saved, appData.projects, occurrences),
    visibleEventGroups,
    earlyEvents,
    lateEvents,
    focusMinutes,
    whitespace: openTimeOfOccurrences(occurrences, range),
    calendarStartMinute,
    calendarEndMinute,
    calendarDuration,
    calendarHeight: (calendarDuration / 60) * HOUR_HEIGHT,
    latestCalendarStartMinute: calendarEndMinute - 5,
    timeMarks: timeMarks(calendarStartMinute, calendarEndMinute),
  };
  if (saved !== undefined) view.savedPriority = saved;
  return view;
}

/**
 * Whether the draft overlaps another occurrence of its date. `initial` is the
 * event the editor started from, which must not count against itself; the
 * focus forms pass none.
 */
export function hasOverlap(
  events: readonly CalendarEvent[],
  initial: { id?: string } | undefined,
  draft: Pick<CalendarEvent, 'date' | 'start' | 'duration'>,
): boolean {
  const ownId = initial?.id;
  const overlaps = (o: Occurrence) => o.id !== ownId && eventsOverlap(o, draft);
  const weekday = weekdayOfKey(draft.date);
  if (!Number.isFinite(weekday)) return expandOccurrences(events, draft.date, draft.date).some(overlaps);
  // From the date's expanded week, which the week page has usually kept: a
  // date expanded alone walks every series, on each render of the editor.
  return occurrencesOfWeeks(events, shiftDateKey(draft.date, 1 - weekday), 1).some(overlaps);
}

/**
 * Title search over the stored events of any date, in stored order; a series
 * is found once, as its first occurrence. An empty query finds nothing.
 */
export function searchEvents(events: readonly CalendarEvent[], query: string, limit = SEARCH_LIMIT): Occurrence[] {
  if (query === '') return [];
  const matches = titleMatcher(query);
  const results: Occurrence[] = [];
  for (const event of events) {
    if (results.length >= limit) break;
    if (matches(event.title)) results.push(toOccurrence(event));
  }
  return results;
}

function clamp(value: number, lowest: number, highest: number): number {
  return Math.min(highest, Math.max(lowest, value));
}

/** The minute rounded to a multiple of 5 (halves upward), then clamped into lowest…highest. */
export function snapMinute(minute: number, lowest: number, highest: number): number {
  return clamp(Math.floor(minute / 5 + 0.5) * 5, lowest, highest);
}

export type DragDirection = 'up' | 'down';

/**
 * The span a drag selects: at least 15 minutes in the drag's direction from
 * the anchor, or against it when the range ends too close.
 */
export function selectionRange(
  anchorMinute: number,
  currentMinute: number,
  direction: DragDirection,
  rangeStart: number,
  rangeEnd: number,
): { start: number; end: number } {
  const step = direction === 'up' ? -MIN_SELECTION_MINUTES : MIN_SELECTION_MINUTES;
  const near = (minute: number) => Math.abs(minute - anchorMinute) < MIN_SELECTION_MINUTES;
  let candidate = clamp(near(currentMinute) ? anchorMinute + step : currentMinute, rangeStart, rangeEnd);
  if (near(candidate)) candidate = clamp(anchorMinute - step, rangeStart, rangeEnd);
  return { start: Math.min(anchorMinute, candidate), end: Math.max(anchorMinute, candidate) };
}

type GridRange = Pick<WeekView, 'calendarStartMinute' | 'calendarEndMinute' | 'calendarHeight'>;

/** Pixels from the top of the grid to a minute of the day. */
export function minuteTop(view: Pick<WeekView, 'calendarStartMinute'>, minute: number): number {
  return ((minute - view.calendarStartMinute) / 60) * HOUR_HEIGHT;
}

/**
 * Placement of a group's block. Horizontal values are a percentage of the
 * grid's width plus a pixel offset (left = leftPercent% + leftOffset px);
 * vertical values are pixels.
 */
export interface BlockGeometry {
  column: number;
  leftPercent: number;
  leftOffset: number;
  widthPercent: number;
  widthOffset: number;
  top: number;
  height: number;
  /** Under an hour visible: only the icon and title until hovered. */
  compact: boolean;
  extendsBefore: boolean;
  extendsAfter: boolean;
  /** Box while hovered or focused; differs from top/height only for a compact block. */
  hoverTop: number;
  hoverHeight: number;
  growsUpward: boolean;
}

export function blockGeometry(view: GridRange & Pick<WeekView, 'keys'>, group: EventGroup): BlockGeometry {
  const { calendarStartMinute: rangeStart, calendarEndMinute: rangeEnd } = view;
  const visibleStart = Math.max(group.startMinute, rangeStart);
  const visibleLength = Math.min(group.endMinute, rangeEnd) - visibleStart;
  const column = view.keys.indexOf(group.date);
  const top = minuteTop(view, visibleStart) + BLOCK_TOP_INSET;
  const height = Math.max(MIN_BLOCK_HEIGHT, (visibleLength / 60) * HOUR_HEIGHT - BLOCK_BOTTOM_GAP);
  const compact = visibleLength < COMPACT_MINUTES;
  const growsUpward = compact && top + EXPANDED_BLOCK_HEIGHT > view.calendarHeight;
  let hoverTop = top;
  if (growsUpward) hoverTop = top + height - EXPANDED_BLOCK_HEIGHT;
  return {
    column,
    leftPercent: (column * 100) / 7,
    leftOffset: BLOCK_SIDE_INSET,
    widthPercent: 100 / 7,
    widthOffset: -2 * BLOCK_SIDE_INSET,
    top,
    height,
    compact,
    extendsBefore: group.startMinute < rangeStart,
    extendsAfter: group.endMinute > rangeEnd,
    hoverTop,
    hoverHeight: compact ? EXPANDED_BLOCK_HEIGHT : height,
    growsUpward,
  };
}

/** The titles line of a group: the first two titles, then "+n" for the others. */
export function groupTitlesLine(group: EventGroup): string {
  const titles = group.events.slice(0, 2).map((o) => o.title);
  const others = group.events.length - titles.length;
  if (others > 0) titles.push(`+${others}`);
  return titles.join(' · ');
}

export interface TimeMarkPosition {
  minute: number;
  top: number;
  /** Hour lines are drawn at the inner marks only. */
  inner: boolean;
}

export function timeMarkPositions(view: Pick<WeekView, 'timeMarks' | 'calendarStartMinute'>): TimeMarkPosition[] {
  const last = view.timeMarks.length - 1;
  return view.timeMarks.map((minute, i) => ({ minute, top: minuteTop(view, minute), inner: i > 0 && i < last }));
}

/** The current-time line: shown when today is in the week and now lies in the range. */
export function currentTimeLine(
  view: Pick<WeekView, 'keys' | 'todayKey' | 'calendarStartMinute' | 'calendarEndMinute'>,
  now: Date,
): { column: number; minute: number; top: number } | undefined {
  const column = view.keys.indexOf(view.todayKey);
  if (column < 0) return undefined;
  const minute = now.getHours() * 60 + now.getMinutes();
  if (minute < view.calendarStartMinute || minute >= view.calendarEndMinute) return undefined;
  return { column, minute, top: minuteTop(view, minute) };
}

export interface GridSlot {
  column: number;
  date: DateKey;
  minute: number;
}

/**
 * Day and minute under a pointer position relative to the grid. Hover, click
 * and the press that starts a drag may pick at most `latestCalendarStartMinute`;
 * a running drag may reach the range end.
 */
export function pointerToSlot(
  view: Pick<WeekView, 'keys' | 'calendarStartMinute' | 'calendarEndMinute' | 'calendarDuration' | 'latestCalendarStartMinute'>,
  point: { x: number; y: number },
  grid: { width: number; height: number },
  dragging: boolean,
): GridSlot {
  const x = clamp(point.x, 0, grid.width - 1);
  const y = clamp(point.y, 0, grid.height);
  const column = grid.width > 0 ? clamp(Math.floor((x / grid.width) * 7), 0, 6) : 0;
  const fraction = grid.height > 0 ? y / grid.height : 0;
  const highest = dragging ? view.calendarEndMinute : view.latestCalendarStartMinute;
  const minute = snapMinute(view.calendarStartMinute + fraction * view.calendarDuration, view.calendarStartMinute, highest);
  return { column, date: view.keys[column]!, minute };
}

/** A press becomes a drag once the pointer has travelled more than 4 pixels. */
export function isDragMove(press: { x: number; y: number }, point: { x: number; y: number }): boolean {
  return Math.hypot(point.x - press.x, point.y - press.y) > DRAG_THRESHOLD;
}

export function dragDirection(pressY: number, pointerY: number): DragDirection {
  return pointerY < pressY ? 'up' : 'down';
}

/** Pixels the calendar panel scrolls in one display frame while a drag nears its top or bottom edge. */
export function autoScrollDelta(pointerY: number, panelTop: number, panelBottom: number): number {
  if (pointerY < panelTop + AUTO_SCROLL_EDGE) {
    return -AUTO_SCROLL_STEP * Math.min(1, (panelTop + AUTO_SCROLL_EDGE - pointerY) / AUTO_SCROLL_EDGE);
  }
  if (pointerY > panelBottom - AUTO_SCROLL_EDGE) {
    return AUTO_SCROLL_STEP * Math.min(1, (pointerY - (panelBottom - AUTO_SCROLL_EDGE)) / AUTO_SCROLL_EDGE);
  }
  return 0;
}
