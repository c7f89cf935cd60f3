// Title search of the top bar: every stored event whose title holds the query,
// each found once on the date it is shown, nearest to the shown week first.

import { shiftDateKey } from './dates';
import type { CalendarEvent, DateKey, Occurrence } from './records';
import { compareOccurrences, expandOccurrences, isSeriesEvent, toOccurrence } from './recurrence';

/** How far ahead a series is looked at for its next occurrence. */
const LOOK_AHEAD_DAYS = 400;

/** The one title test shared by the grid filter and the result list. */
export function titleMatches(query: string): (title: string) => boolean {
  const needle = query.toLowerCase();
  return (title) => title.toLowerCase().includes(needle);
}

/**
 * The occurrence that stands for a stored event near the week: a series shows
 * as its first occurrence from the week's start on, or its last one before;
 * a detached occurrence lies on its own date, not its slot's.
 */
function nearestOccurrence(event: CalendarEvent, weekStart: DateKey): Occurrence | undefined {
  if (!isSeriesEvent(event)) {
    if (event.recurrence !== undefined) return undefined;
    return toOccurrence(event);
  }
  if (event.date >= weekStart) return expandOccurrences([event], event.date, shiftDateKey(event.date, LOOK_AHEAD_DAYS))[0];
  const next = expandOccurrences([event], weekStart, shiftDateKey(weekStart, LOOK_AHEAD_DAYS))[0];
  if (next !== undefined) return next;
  return expandOccurrences([event], event.date, shiftDateKey(weekStart, -1)).at(-1);
}

/**
 * All matches of a query: those on or after the week's start first, soonest
 * first, then the earlier ones, latest first. An empty query finds nothing.
 */
export function searchSchedule(events: readonly CalendarEvent[], query: string, weekStart: DateKey): Occurrence[] {
  if (query === '') return [];
  const matches = titleMatches(query);
  const upcoming: Occurrence[] = [];
  const past: Occurrence[] = [];
  for (const event of events) {
    if (!matches(event.title)) continue;
    const occurrence = nearestOccurrence(event, weekStart);
    if (occurrence === undefined) continue;
    (occurrence.date >= weekStart ? upcoming : past).push(occurrence);
  }
  upcoming.sort(compareOccurrences);
  past.sort((a, b) => compareOccurrences(b, a));
  return [...upcoming, ...past];
}
