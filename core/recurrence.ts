// Expansion of stored events into the dated occurrences that views show.

import { dateKeyParts, dayNumberOfKey, daysInMonth, keyOfDayNumber, minutesOfTime, toDateKey, weekdayOfKey } from './dates';
import type { CalendarEvent, DateKey, Occurrence, RecurrenceRule } from './records';

type SeriesEvent = CalendarEvent & { recurrence: RecurrenceRule };

/** A series event: it has a rule and is not itself a detached occurrence. */
export function isSeriesEvent(event: CalendarEvent): event is SeriesEvent {
  return event.recurrence !== undefined && event.recurrenceSourceId === undefined;
}

/** Calendar facts of one day of a range, computed once and shared by every series. */
interface DayInfo {
  key: DateKey;
  weekday: number;
  dayOfMonth: number;
  isLastDayOfMonth: boolean;
  monthLength: number;
}

function dayInfo(key: DateKey): DayInfo {
  const [year, month, day] = dateKeyParts(key);
  const monthLength = daysInMonth(year, month);
  return { key, weekday: weekdayOfKey(key), dayOfMonth: day, isLastDayOfMonth: day === monthLength, monthLength };
}

interface SeriesPattern {
  frequency: RecurrenceRule['frequency'];
  monthEndFallback: boolean;
  weekday: number;
  dayOfMonth: number;
}

function seriesPattern(series: CalendarEvent & { recurrence: RecurrenceRule }): SeriesPattern {
  return {
    frequency: series.recurrence.frequency,
    monthEndFallback: series.recurrence.monthEndFallback === true,
    weekday: weekdayOfKey(series.date),
    dayOfMonth: dateKeyParts(series.date)[2],
  };
}

function patternMatches(pattern: SeriesPattern, day: DayInfo): boolean {
  switch (pattern.frequency) {
    case 'daily':
      return true;
    case 'weekly':
      return day.weekday === pattern.weekday;
    case 'monthly':
      if (day.dayOfMonth === pattern.dayOfMonth) return true;
      return pattern.monthEndFallback && pattern.dayOfMonth > day.monthLength && day.isLastDayOfMonth;
    default:
      return false;
  }
}

/**
 * Whether the series' rule selects the date, looking only at the frequency
 * (start, end and exclusions are applied by the expansion).
 */
export function matchesRecurrence(series: CalendarEvent, date: DateKey | Date): boolean {
  if (series.recurrence === undefined) return false;
  const key = typeof date === 'string' ? date : toDateKey(date);
  return patternMatches(seriesPattern(series as SeriesEvent), dayInfo(key));
}

function generatedOccurrence(series: CalendarEvent, key: DateKey): Occurrence {
  return { ...series, id: `${series.id}@${key}`, date: key, sourceId: series.id, occurrenceDate: key, isRecurring: true };
}

function plainOccurrence(event: CalendarEvent): Occurrence {
  if (event.recurrenceSourceId !== undefined) {
    return {
      ...event,
      sourceId: event.recurrenceSourceId,
      occurrenceDate: event.recurrenceOriginalDate ?? event.date,
      isRecurring: false,
    };
  }
  return { ...event, sourceId: event.id, occurrenceDate: event.date, isRecurring: false };
}

/** The view of one stored event: a series appears as its occurrence on its own date. */
export function toOccurrence(event: CalendarEvent): Occurrence {
  return isSeriesEvent(event) ? generatedOccurrence(event, event.date) : plainOccurrence(event);
}

const collator = new Intl.Collator();

export function compareOccurrences(a: Occurrence, b: Occurrence): number {
  if (a.date !== b.date) return a.date < b.date ? -1 : 1;
  if (a.start !== b.start) return a.start < b.start ? -1 : 1;
  return collator.compare(a.id, b.id);
}

/** The days of an inclusive range, or none when it is empty or unreadable. */
function rangeDays(from: DateKey, to: DateKey): DayInfo[] {
  const first = dayNumberOfKey(from);
  const last = dayNumberOfKey(to);
  if (!Number.isFinite(first) || !Number.isFinite(last) || from > to) return [];
  const days: DayInfo[] = [];
  for (let n = first; n <= last; n += 1) days.push(dayInfo(keyOfDayNumber(n)));
  return days;
}

function expandSeries(series: SeriesEvent, days: readonly DayInfo[], out: Occurrence[]): void {
  const rule = series.recurrence;
  const pattern = seriesPattern(series);
  const excluded = rule.excludedDates !== undefined && rule.excludedDates.length > 0 ? new Set(rule.excludedDates) : undefined;
  for (const day of days) {
    if (day.key < series.date) continue;
    if (rule.endsBefore !== undefined && day.key >= rule.endsBefore) break;
    if (excluded?.has(day.key)) continue;
    if (patternMatches(pattern, day)) out.push(generatedOccurrence(series, day.key));
  }
}

/**
 * Occurrences of the stored events between two date keys, both inclusive,
 * sorted by date, start and id.
 */
export function expandOccurrences(events: readonly CalendarEvent[], from: DateKey, to: DateKey): Occurrence[] {
  const out: Occurrence[] = [];
  if (from > to) return out;
  let days: DayInfo[] | undefined;
  for (const event of events) {
    if (event.recurrence === undefined) {
      if (event.date >= from && event.date <= to) out.push(plainOccurrence(event));
    } else if (event.recurrenceSourceId === undefined) {
      days ??= rangeDays(from, to);
      expandSeries(event as SeriesEvent, days, out);
    }
    // An event with both a rule and a series link is malformed and shows nowhere.
  }
  return out.sort(compareOccurrences);
}

/** Minute of the day at which the event ends; past 1440 when it runs over midnight. */
export function eventEndMinute(event: Pick<CalendarEvent, 'start' | 'duration'>): number {
  return minutesOfTime(event.start) + event.duration;
}

/** Same date and intersecting intervals; touching intervals do not overlap. */
export function eventsOverlap(
  a: Pick<CalendarEvent, 'date' | 'start' | 'duration'>,
  b: Pick<CalendarEvent, 'date' | 'start' | 'duration'>,
): boolean {
  return a.date === b.date && minutesOfTime(a.start) < eventEndMinute(b) && minutesOfTime(b.start) < eventEndMinute(a);
}
