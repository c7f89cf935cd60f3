// Open time: the share of a week's displayed minutes that no life commitment
// takes. Focus records never reduce it.

import { minutesOfTime, toDateKey, weekDates } from './dates';
import { DEFAULT_CALENDAR_DISPLAY, isLifeType } from './records';
import type { CalendarDisplay, CalendarEvent, DateKey, Occurrence } from './records';
import { eventEndMinute, occurrencesOfWeeks } from './recurrence';
import { roundHalfUp } from './rounding';

/** Open minutes of a week and their share of its displayed minutes, in whole percent. */
export interface OpenTime {
  minutes: number;
  rate: number;
}

type Timed = Pick<CalendarEvent, 'date' | 'start' | 'duration'>;

interface DayInterval {
  date: DateKey;
  start: number;
  end: number;
}

/** The range's end is at least an hour after its start. */
export function isDisplayRangeValid(range: CalendarDisplay): boolean {
  return minutesOfTime(range.end) - minutesOfTime(range.start) >= 60;
}

/**
 * The display range the views use: the stored one, or 08:00–21:00 when there
 * is none. The interface never stores a range that fails the check; one that
 * arrives in a hand-edited file is treated as absent, so the grid, open time
 * and the share card always agree on a drawable range.
 */
export function displayRangeOf(display: CalendarDisplay | undefined): CalendarDisplay {
  if (display === undefined || !isDisplayRangeValid(display)) return DEFAULT_CALENDAR_DISPLAY;
  return minutesOfTime(display.start) >= 0 && minutesOfTime(display.end) <= 1440 ? display : DEFAULT_CALENDAR_DISPLAY;
}

function compareIntervals(a: DayInterval, b: DayInterval): number {
  if (a.date !== b.date) return a.date < b.date ? -1 : 1;
  return a.start - b.start;
}

/** Length of the union of the intervals, day by day. Sorts its argument. */
function unionLength(intervals: DayInterval[]): number {
  intervals.sort(compareIntervals);
  let total = 0;
  let open: DayInterval | undefined;
  for (const interval of intervals) {
    if (open === undefined || interval.date !== open.date || interval.start >= open.end) {
      if (open !== undefined) total += open.end - open.start;
      open = { ...interval };
    } else if (interval.end > open.end) {
      open.end = interval.end;
    }
  }
  if (open !== undefined) total += open.end - open.start;
  return total;
}

/** Minutes covered by the union of the events' intervals; overlaps count once. */
export function busyMinutes(events: readonly Timed[]): number {
  const intervals: DayInterval[] = [];
  for (const event of events) {
    const start = minutesOfTime(event.start);
    const end = eventEndMinute(event);
    if (end > start) intervals.push({ date: event.date, start, end });
  }
  return unionLength(intervals);
}

/**
 * `busyMinutes` of the events, each first clipped to from…to of its own date:
 * an event running past midnight adds nothing to the next day.
 */
export function clippedBusyMinutes(events: readonly Timed[], from: number, to: number): number {
  const intervals: DayInterval[] = [];
  for (const event of events) {
    const start = Math.max(from, minutesOfTime(event.start));
    const end = Math.min(to, eventEndMinute(event));
    if (end > start) intervals.push({ date: event.date, start, end });
  }
  return unionLength(intervals);
}

/**
 * Open time of a week from its occurrences (focus records are skipped here).
 * A range whose end is not after its start has no displayed minutes, so it
 * gives 0 open minutes and rate 0 rather than dividing by zero.
 */
export function openTimeOfOccurrences(occurrences: readonly Occurrence[], range: CalendarDisplay): OpenTime {
  const s = minutesOfTime(range.start);
  const e = minutesOfTime(range.end);
  const total = 7 * (e - s);
  if (!(total > 0)) return { minutes: 0, rate: 0 };
  const commitments = occurrences.filter((o) => isLifeType(o.type));
  const minutes = Math.max(0, total - clippedBusyMinutes(commitments, s, e));
  return { minutes, rate: roundHalfUp((minutes * 100) / total) };
}

/** Open time of the anchor's week (Monday to Sunday) over the daily display range. */
export function weekOpenTime(events: readonly CalendarEvent[], range: CalendarDisplay, anchor: Date): OpenTime {
  const occurrences = occurrencesOfWeeks(events, toDateKey(weekDates(anchor)[0]!), 1);
  return openTimeOfOccurrences(occurrences, range);
}
