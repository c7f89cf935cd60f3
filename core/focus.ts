// Rules of the focus timer. The session lives in appData, so a running timer
// keeps counting from `startedAt` across restarts; "now" always comes in as
// an argument.

import { parseDateKey, timeOfMinutes, timestampToDateKey, timestampToTime, toDateKey } from './dates';
import type { AppData, CalendarEvent, FocusSession, Timestamp } from './records';

/** Sessions this long or longer get the "you may have forgotten to stop" warning. */
export const LONG_FOCUS_MILLISECONDS = 8 * 60 * 60 * 1000;

export function isLongFocus(milliseconds: number): boolean {
  return milliseconds >= LONG_FOCUS_MILLISECONDS;
}

function instant(moment: Date | Timestamp): number {
  return typeof moment === 'string' ? Date.parse(moment) : moment.getTime();
}

/**
 * A running session becomes pending, ended at the moment (never before it
 * started). Used when a backup taken while a timer ran is restored with the
 * backup's save time.
 */
export function settleRunningFocus(data: AppData, moment: Date | Timestamp): AppData {
  const session = data.focusSession;
  if (session?.status !== 'running') return data;
  const started = Date.parse(session.startedAt);
  const at = instant(moment);
  // An unreadable moment still settles the session, at its start.
  const endedAt = !Number.isFinite(at) || started > at ? session.startedAt : new Date(at).toISOString();
  return { ...data, focusSession: { ...session, status: 'pending', endedAt } };
}

/**
 * Elapsed time of the session: up to `endedAt` when pending, up to the clock
 * when running; 0 without a session or before the start.
 */
export function focusElapsedMilliseconds(session: FocusSession | undefined, clock: Date | number): number {
  if (session === undefined) return 0;
  const end = session.status === 'pending' ? Date.parse(session.endedAt) : typeof clock === 'number' ? clock : clock.getTime();
  const elapsed = end - Date.parse(session.startedAt);
  return Number.isFinite(elapsed) ? Math.max(0, elapsed) : 0;
}

const two = (n: number) => String(n).padStart(2, '0');

/** MM:SS below an hour, H:MM:SS from an hour on (hours not padded). */
export function formatElapsed(milliseconds: number): string {
  const total = Math.max(0, Math.floor(milliseconds / 1000)) || 0;
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = total % 60;
  return hours > 0 ? `${hours}:${two(minutes)}:${two(seconds)}` : `${two(minutes)}:${two(seconds)}`;
}

/** What every focus button shows, by session state; `key` is the label's text key. */
export type FocusButtonContent =
  | { state: 'running'; key: 'focusRunning'; elapsed: string; elapsedMilliseconds: number }
  | { state: 'pending'; key: 'focusPending' }
  | { state: 'none'; key: 'startFocus' };

export function focusButtonContent(session: FocusSession | undefined, clock: Date | number): FocusButtonContent {
  if (session === undefined) return { state: 'none', key: 'startFocus' };
  if (session.status === 'pending') return { state: 'pending', key: 'focusPending' };
  const elapsedMilliseconds = focusElapsedMilliseconds(session, clock);
  return { state: 'running', key: 'focusRunning', elapsed: formatElapsed(elapsedMilliseconds), elapsedMilliseconds };
}

/** Whole minutes of a timed record: at least 1, so a 20-second session still counts. */
export function focusDurationMinutes(milliseconds: number): number {
  return Math.max(1, Math.round(milliseconds / 60_000));
}

/** What the confirmation dialog derives from the (possibly adjusted) start and end. */
export interface TimedFocusCheck {
  elapsedMilliseconds: number;
  /** End − start > 0; otherwise the dialog shows its time error and cannot save. */
  valid: boolean;
  durationMinutes: number;
  long: boolean;
  /**
   * The record the session would become, for the overlap notice (`hasOverlap`
   * against the occurrences of its date); absent while the times are invalid.
   */
  candidate?: Pick<CalendarEvent, 'date' | 'start' | 'duration'>;
}

export function checkTimedFocus(startedAt: Timestamp, endedAt: Timestamp): TimedFocusCheck {
  const difference = Date.parse(endedAt) - Date.parse(startedAt);
  const elapsedMilliseconds = Number.isFinite(difference) ? difference : 0;
  const valid = elapsedMilliseconds > 0;
  const durationMinutes = focusDurationMinutes(elapsedMilliseconds);
  const check: TimedFocusCheck = { elapsedMilliseconds, valid, durationMinutes, long: isLongFocus(elapsedMilliseconds) };
  if (valid) {
    // The record starts at the start's local date and minute; seconds are dropped.
    check.candidate = { date: timestampToDateKey(startedAt), start: timestampToTime(startedAt), duration: durationMinutes };
  }
  return check;
}

/**
 * Whole minutes usable in a focus record. Pasting hundreds of digits gives
 * Infinity, which JSON writes as null, and the next start would refuse the
 * whole document; so anything but a safe integer is refused here.
 */
export function isWholeMinutes(minutes: number): boolean {
  return Number.isSafeInteger(minutes);
}

/** Shortest stretch the log form records, in minutes. */
export const MIN_LOGGED_FOCUS_MINUTES = 15;

export function isLoggedFocusValid(form: { title: string; duration: number }): boolean {
  return form.title.trim() !== '' && isWholeMinutes(form.duration) && form.duration >= MIN_LOGGED_FOCUS_MINUTES;
}

export function isTimedFocusResultValid(result: { title: string; durationMinutes: number }): boolean {
  return result.title.trim() !== '' && isWholeMinutes(result.durationMinutes) && result.durationMinutes >= 1;
}

/**
 * The value of a local date-and-time input (YYYY-MM-DDTHH:MM) for a
 * timestamp, built from local fields: an ISO text would show UTC.
 */
export function localDateTimeValue(timestamp: Timestamp): string {
  const date = new Date(timestamp);
  if (!Number.isFinite(date.getTime())) return '';
  return `${timestampToDateKey(timestamp)}T${timestampToTime(timestamp)}`;
}

const LOCAL_DATE_TIME = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::\d{2}(?:\.\d+)?)?$/;

/**
 * The instant of a local date-and-time input, read field by field with the
 * seconds set to zero; undefined for text that is not a real date and time.
 */
export function parseLocalDateTime(value: string): Timestamp | undefined {
  const match = LOCAL_DATE_TIME.exec(value.trim());
  if (match === null) return undefined;
  const [year, month, day, hour, minute] = match.slice(1).map(Number) as [number, number, number, number, number];
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return undefined;
  const date = new Date(2000, 0, 1, hour, minute, 0, 0);
  date.setFullYear(year, month - 1, day);
  date.setHours(hour, minute, 0, 0);
  // 31 February rolls into March: not a date the user meant.
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return undefined;
  return date.toISOString();
}

/** Local noon of a date key: where the anchor goes after a record is saved. */
export function noonOfDateKey(key: string): Date {
  const date = parseDateKey(key);
  date.setHours(12, 0, 0, 0);
  return date;
}

/** The log form's starting values: today, the current hour, 45 minutes. */
const LOG_FOCUS_DEFAULT_MINUTES = 45;

export function focusLogDefaults(now: Date, title: string): { title: string; date: string; start: string; duration: number } {
  // A past stretch: 45 minutes that end at the last whole five minutes, never later than now.
  const end = new Date(now.getFullYear(), now.getMonth(), now.getDate(), now.getHours(), Math.floor(now.getMinutes() / 5) * 5);
  const start = new Date(end.getFullYear(), end.getMonth(), end.getDate(), end.getHours(), end.getMinutes() - LOG_FOCUS_DEFAULT_MINUTES);
  return { title, date: toDateKey(start), start: timeOfMinutes(start.getHours() * 60 + start.getMinutes()), duration: LOG_FOCUS_DEFAULT_MINUTES };
}
