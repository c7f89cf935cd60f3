// Date keys, weeks and times of day. Calendar arithmetic moves calendar fields
// (year, month, day) and never adds multiples of 24 hours, so a change of
// daylight-saving time cannot shift a result onto the wrong day.

import type { DateKey, TimeOfDay, Timestamp } from './records';

const MS_PER_DAY = 86_400_000;

function pad2(value: number): string {
  return String(value).padStart(2, '0');
}

/** Local date-time from calendar fields; years below 100 are taken literally. */
function localDateTime(year: number, monthIndex: number, day: number, h = 0, m = 0, s = 0, ms = 0): Date {
  const date = new Date(2000, 0, 1, h, m, s, ms);
  date.setFullYear(year, monthIndex, day);
  date.setHours(h, m, s, ms);
  return date;
}

function formatKey(year: number, month: number, day: number): DateKey {
  return `${year}-${pad2(month)}-${pad2(day)}`;
}

/** Year, month (1–12) and day of a date key, read as numbers split at the hyphens. */
export function dateKeyParts(key: DateKey): [number, number, number] {
  const [year, month, day] = key.split('-').map(Number);
  return [year ?? Number.NaN, month ?? Number.NaN, day ?? Number.NaN];
}

/**
 * Days since 1970-01-01 of a date key, counted on the proleptic calendar
 * without any time zone; NaN for a key that does not read as numbers.
 */
export function dayNumberOfKey(key: DateKey): number {
  const [year, month, day] = dateKeyParts(key);
  const utc = new Date(0);
  utc.setUTCFullYear(year, month - 1, day);
  return Math.round(utc.getTime() / MS_PER_DAY);
}

/** Date key of a day number (see dayNumberOfKey). */
export function keyOfDayNumber(dayNumber: number): DateKey {
  const utc = new Date(dayNumber * MS_PER_DAY);
  return formatKey(utc.getUTCFullYear(), utc.getUTCMonth() + 1, utc.getUTCDate());
}

/** The local calendar date of a date-time. */
export function toDateKey(date: Date): DateKey {
  return formatKey(date.getFullYear(), date.getMonth() + 1, date.getDate());
}

/** Local midnight of a date key. */
export function parseDateKey(key: DateKey): Date {
  const [year, month, day] = dateKeyParts(key);
  return localDateTime(year, month - 1, day);
}

/** The same local time of day, n calendar days later (n may be negative). */
export function addDays(date: Date, n: number): Date {
  return localDateTime(
    date.getFullYear(),
    date.getMonth(),
    date.getDate() + n,
    date.getHours(),
    date.getMinutes(),
    date.getSeconds(),
    date.getMilliseconds(),
  );
}

/** The date key n calendar days later. */
export function shiftDateKey(key: DateKey, n: number): DateKey {
  return keyOfDayNumber(dayNumberOfKey(key) + n);
}

/** Whole calendar days from a to b (negative when b is earlier). */
export function daysBetweenKeys(a: DateKey, b: DateKey): number {
  return dayNumberOfKey(b) - dayNumberOfKey(a);
}

/** Local midnight of the Monday of the value's week. */
export function startOfWeek(date: Date): Date {
  const weekday = date.getDay() === 0 ? 7 : date.getDay();
  return localDateTime(date.getFullYear(), date.getMonth(), date.getDate() - (weekday - 1));
}

/** Local midnights of Monday to Sunday of the value's week. */
export function weekDates(date: Date): Date[] {
  const monday = startOfWeek(date);
  return Array.from({ length: 7 }, (_, i) =>
    localDateTime(monday.getFullYear(), monday.getMonth(), monday.getDate() + i),
  );
}

/** Minutes since midnight of HH:MM; "24:00" gives 1440. */
export function minutesOfTime(time: TimeOfDay): number {
  // The stored shape read by hand: the week page reads thousands of these
  // per draw, and splitting each one made arrays it then threw away.
  if (time.length === 5 && time.charCodeAt(2) === 58) {
    const h1 = time.charCodeAt(0) - 48;
    const h2 = time.charCodeAt(1) - 48;
    const m1 = time.charCodeAt(3) - 48;
    const m2 = time.charCodeAt(4) - 48;
    if (h1 >= 0 && h1 <= 9 && h2 >= 0 && h2 <= 9 && m1 >= 0 && m1 <= 9 && m2 >= 0 && m2 <= 9) {
      return (h1 * 10 + h2) * 60 + m1 * 10 + m2;
    }
  }
  const [hours, minutes] = time.split(':').map(Number);
  return (hours ?? Number.NaN) * 60 + (minutes ?? Number.NaN);
}

/** HH:MM of a minute count, clamped into 0…1440 (so 1500 gives "24:00", -5 gives "00:00"). */
export function timeOfMinutes(minutes: number): TimeOfDay {
  const clamped = Number.isNaN(minutes) ? 0 : Math.min(1440, Math.max(0, Math.floor(minutes)));
  return `${pad2(Math.floor(clamped / 60))}:${pad2(clamped % 60)}`;
}

// Building a DateTimeFormat costs far more than formatting with one, and the
// insights label a dozen weeks at a time.
const weekRangeFormats = new Map<string, Intl.DateTimeFormat>();

/** "May 4 — May 10" style range of the first and last date, in the given language. */
export function formatWeekRange(dates: readonly Date[], language = 'zh-CN'): string {
  if (dates.length === 0) return '';
  let format = weekRangeFormats.get(language);
  if (format === undefined) {
    format = new Intl.DateTimeFormat(language, { month: 'short', day: 'numeric' });
    weekRangeFormats.set(language, format);
  }
  return `${format.format(dates[0])} — ${format.format(dates[dates.length - 1])}`;
}

/** Local date key of a timestamp. */
export function timestampToDateKey(timestamp: Timestamp): DateKey {
  return toDateKey(new Date(timestamp));
}

/** Local HH:MM of a timestamp; seconds are dropped, not rounded. */
export function timestampToTime(timestamp: Timestamp): TimeOfDay {
  const date = new Date(timestamp);
  return timeOfMinutes(date.getHours() * 60 + date.getMinutes());
}

/** Weekday of a date key with Monday 1 … Sunday 7; NaN for an unreadable key. */
export function weekdayOfKey(key: DateKey): number {
  const dayNumber = dayNumberOfKey(key);
  // 1970-01-01 was a Thursday (4).
  return (((dayNumber + 3) % 7) + 7) % 7 + 1;
}

/** Number of days in a month (month 1–12). */
export function daysInMonth(year: number, month: number): number {
  const utc = new Date(0);
  utc.setUTCFullYear(year, month, 0);
  return utc.getUTCDate();
}
