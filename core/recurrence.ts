// Expansion of stored events into the dated occurrences that views show.

import {
  dateKeyParts,
  dayNumberOfKey,
  daysInMonth,
  keyOfDayNumber,
  minutesOfTime,
  shiftDateKey,
  toDateKey,
  weekdayOfKey,
} from './dates';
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

function seriesPattern(series: SeriesEvent): SeriesPattern {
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

// Occurrences are built with Object.assign rather than object spread: on
// records parsed from JSON, V8's spread followed by overwritten members was
// tens of times slower, and views build thousands of these per call. A stored
// member named "__proto__" would turn assign's copy into a prototype change,
// so such a record takes the spread.
function occurrenceOf(event: CalendarEvent, id: string, date: DateKey, sourceId: string, occurrenceDate: DateKey, isRecurring: boolean): Occurrence {
  const occurrence = (Object.hasOwn(event, '__proto__') ? { ...event } : Object.assign({}, event)) as Occurrence;
  occurrence.id = id;
  occurrence.date = date;
  occurrence.sourceId = sourceId;
  occurrence.occurrenceDate = occurrenceDate;
  occurrence.isRecurring = isRecurring;
  return occurrence;
}

function generatedOccurrence(series: CalendarEvent, key: DateKey): Occurrence {
  return occurrenceOf(series, `${series.id}@${key}`, key, series.id, key, true);
}

function plainOccurrence(event: CalendarEvent): Occurrence {
  if (event.recurrenceSourceId !== undefined) {
    return occurrenceOf(event, event.id, event.date, event.recurrenceSourceId, event.recurrenceOriginalDate ?? event.date, false);
  }
  return occurrenceOf(event, event.id, event.date, event.id, event.date, false);
}

/** The view of one stored event: a series appears as its occurrence on its own date. */
export function toOccurrence(event: CalendarEvent): Occurrence {
  return isSeriesEvent(event) ? generatedOccurrence(event, event.date) : plainOccurrence(event);
}

const collator = new Intl.Collator();

/** Order of occurrences on one date: by start (as text), then by id (locale-aware). */
function compareSameDate(a: Occurrence, b: Occurrence): number {
  if (a.start !== b.start) return a.start < b.start ? -1 : 1;
  return collator.compare(a.id, b.id);
}

/** The one order of occurrences, wherever they are listed: by date, start (as text), then id (locale-aware). */
export function compareOccurrences(a: Occurrence, b: Occurrence): number {
  if (a.date !== b.date) return a.date < b.date ? -1 : 1;
  return compareSameDate(a, b);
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

function expandSeries(series: SeriesEvent, days: readonly DayInfo[], byDate: Map<DateKey, Occurrence[]>): void {
  const rule = series.recurrence;
  const pattern = seriesPattern(series);
  const excluded = rule.excludedDates !== undefined && rule.excludedDates.length > 0 ? new Set(rule.excludedDates) : undefined;
  for (const day of days) {
    if (day.key < series.date) continue;
    if (rule.endsBefore !== undefined && day.key >= rule.endsBefore) break;
    if (excluded?.has(day.key)) continue;
    if (patternMatches(pattern, day)) bucket(byDate, day.key).push(generatedOccurrence(series, day.key));
  }
}

function bucket(byDate: Map<DateKey, Occurrence[]>, date: DateKey): Occurrence[] {
  let list = byDate.get(date);
  if (list === undefined) {
    list = [];
    byDate.set(date, list);
  }
  return list;
}

// The events split once per events array: series apart, dated events by
// date with their dates sorted, so a range reads only its own days instead
// of every stored event. Stored arrays are never changed in place (every
// change makes a new array), so the array itself tells whether the split
// still holds; one slot, as the latest array is the one asked about.
interface EventIndex {
  series: SeriesEvent[];
  dates: DateKey[];
  byDate: Map<DateKey, CalendarEvent[]>;
}
let indexedEvents: readonly CalendarEvent[] | undefined;
let eventIndex: EventIndex | undefined;

function indexOf(events: readonly CalendarEvent[]): EventIndex {
  if (indexedEvents === events && eventIndex !== undefined) return eventIndex;
  const series: SeriesEvent[] = [];
  const byDate = new Map<DateKey, CalendarEvent[]>();
  for (const event of events) {
    if (event.recurrence === undefined) {
      let list = byDate.get(event.date);
      if (list === undefined) {
        list = [];
        byDate.set(event.date, list);
      }
      list.push(event);
    } else if (event.recurrenceSourceId === undefined) {
      series.push(event as SeriesEvent);
    }
    // An event with both a rule and a series link is malformed and shows nowhere.
  }
  indexedEvents = events;
  eventIndex = { series, dates: [...byDate.keys()].sort(), byDate };
  return eventIndex;
}

/** Index of the first sorted date not before `from`. */
function firstDateFrom(dates: readonly DateKey[], from: DateKey): number {
  let low = 0;
  let high = dates.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (dates[middle]! < from) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * Occurrences of the stored events between two date keys, both inclusive,
 * sorted by date, start and id.
 */
export function expandOccurrences(events: readonly CalendarEvent[], from: DateKey, to: DateKey): Occurrence[] {
  if (from > to) return [];
  const index = indexOf(events);
  // Grouping by date first keeps the sorts small: only occurrences of one
  // date are ever compared with each other.
  const byDate = new Map<DateKey, Occurrence[]>();
  for (let i = firstDateFrom(index.dates, from); i < index.dates.length && index.dates[i]! <= to; i += 1) {
    const date = index.dates[i]!;
    byDate.set(date, index.byDate.get(date)!.map(plainOccurrence));
  }
  if (index.series.length > 0) {
    const days = rangeDays(from, to);
    for (const series of index.series) expandSeries(series, days, byDate);
  }
  const out: Occurrence[] = [];
  for (const date of [...byDate.keys()].sort()) {
    for (const occurrence of byDate.get(date)!.sort(compareSameDate)) out.push(occurrence);
  }
  return out;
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

// Expanded weeks of the latest events array. The week page, the open-time
// figure and the insights page ask for the same weeks again whenever the
// anchor, the period or the clock moves, and stored events are never changed
// in place (every change makes a new array), so the array itself tells
// whether a kept week still holds. A date's occurrences do not
// depend on the range they were expanded in, so a week cut out of a longer
// expansion equals the week expanded alone. One slot, not a WeakMap: the
// previous array's weeks go as soon as a new array comes.
let keptEvents: readonly CalendarEvent[] | undefined;
let keptWeeks = new Map<DateKey, readonly Occurrence[]>();
const MAX_KEPT_WEEKS = 156;

/** Occurrences of whole weeks from the Monday `first` on, sorted by date, start and id. */
export function occurrencesOfWeeks(events: readonly CalendarEvent[], first: DateKey, weeks: number): Occurrence[] {
  if (keptEvents !== events) {
    keptEvents = events;
    keptWeeks = new Map();
  }
  const kept = keptWeeks;
  const mondays = Array.from({ length: weeks }, (_, i) => shiftDateKey(first, 7 * i));
  let missing = mondays.filter((monday) => !kept.has(monday));
  if (missing.length > 0) {
    if (kept.size + missing.length > MAX_KEPT_WEEKS) {
      kept.clear();
      missing = mondays;
    }
    // One pass over the events for the whole stretch, cut into its weeks.
    const from = missing[0]!;
    const firstDay = dayNumberOfKey(from);
    const stretch = expandOccurrences(events, from, shiftDateKey(missing[missing.length - 1]!, 6));
    const byWeek = new Map<DateKey, Occurrence[]>(missing.map((monday) => [monday, []]));
    let date: DateKey | undefined;
    let week: Occurrence[] | undefined;
    for (const occurrence of stretch) {
      if (occurrence.date !== date) {
        date = occurrence.date;
        week = byWeek.get(shiftDateKey(from, 7 * Math.floor((dayNumberOfKey(date) - firstDay) / 7)));
      }
      week?.push(occurrence);
    }
    for (const [monday, list] of byWeek) kept.set(monday, list);
  }
  const out: Occurrence[] = [];
  for (const monday of mondays) for (const occurrence of kept.get(monday)!) out.push(occurrence);
  return out;
}
