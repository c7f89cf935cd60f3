// Where a running focus timer meets the next life commitment, and the
// settings that say what happens there. Everything is computed from the
// stored session and events, so a restart finds the same boundary.

import { dateKeyParts, minutesOfTime, parseDateKey, shiftDateKey, startOfWeek, timestampToDateKey, toDateKey } from './dates';
import { isRecord } from './objects';
import { occurrencesOfWeeks } from './recurrence';
import { BOUNDARY_MODES, EVENT_TYPES, REMINDER_MINUTES, isLifeType } from './records';
import type { AppData, CalendarEvent, DateKey, EventType, FocusSession, LifeSettings, Occurrence, Timestamp } from './records';

export const DEFAULT_LIFE_SETTINGS: LifeSettings = { atBoundary: 'notify', reminderMinutes: 0 };

/** The stored settings, each value falling back to its default when missing or unknown. */
export function readLifeSettings(data: Pick<AppData, 'lifeSettings'>): LifeSettings {
  const stored: unknown = data.lifeSettings;
  if (!isRecord(stored)) return { ...DEFAULT_LIFE_SETTINGS };
  const settings: LifeSettings = {
    atBoundary: (BOUNDARY_MODES as readonly unknown[]).includes(stored.atBoundary)
      ? (stored.atBoundary as LifeSettings['atBoundary'])
      : DEFAULT_LIFE_SETTINGS.atBoundary,
    reminderMinutes: (REMINDER_MINUTES as readonly unknown[]).includes(stored.reminderMinutes)
      ? (stored.reminderMinutes as LifeSettings['reminderMinutes'])
      : DEFAULT_LIFE_SETTINGS.reminderMinutes,
  };
  if (Array.isArray(stored.reminderTypes)) {
    settings.reminderTypes = (stored.reminderTypes as unknown[]).filter(
      (t): t is EventType => (EVENT_TYPES as readonly unknown[]).includes(t) && isLifeType(t as EventType),
    );
  }
  return settings;
}

/** Local instant at which an occurrence starts (a time lost to a clock change moves forward, as the platform does). */
export function occurrenceStartMs(occurrence: Pick<CalendarEvent, 'date' | 'start'>): number {
  const [year, month, day] = dateKeyParts(occurrence.date);
  const minutes = minutesOfTime(occurrence.start);
  const date = new Date(2000, 0, 1, 0, 0, 0, 0);
  date.setFullYear(year, month - 1, day);
  date.setHours(Math.floor(minutes / 60), minutes % 60, 0, 0);
  return date.getTime();
}

/** Local instant at which an occurrence ends. */
export function occurrenceEndMs(occurrence: Pick<CalendarEvent, 'date' | 'start' | 'duration'>): number {
  const [year, month, day] = dateKeyParts(occurrence.date);
  const minutes = minutesOfTime(occurrence.start) + occurrence.duration;
  const date = new Date(2000, 0, 1, 0, 0, 0, 0);
  date.setFullYear(year, month - 1, day);
  date.setHours(0, minutes, 0, 0);
  return date.getTime();
}

/**
 * Life occurrences of the dates from `from` to `to` inclusive, taken from the
 * same week expansion the week page draws.
 */
export function lifeOccurrencesBetween(events: readonly CalendarEvent[], from: DateKey, to: DateKey): Occurrence[] {
  const monday = toDateKey(startOfWeek(parseDateKey(from)));
  const lastMonday = toDateKey(startOfWeek(parseDateKey(to)));
  let weeks = 1;
  while (shiftDateKey(monday, 7 * weeks) <= lastMonday) weeks += 1;
  return occurrencesOfWeeks(events, monday, weeks).filter((o) => o.date >= from && o.date <= to && isLifeType(o.type));
}

export interface FocusBoundary {
  occurrence: Occurrence;
  /** The instant the commitment begins, as an ISO timestamp. */
  at: Timestamp;
}

/**
 * The first life commitment that begins after the timer started: on the
 * start's date or, for a timer running past midnight, the next one. A block
 * the timer was started inside is not a boundary; the next one is.
 */
export function findFocusBoundary(events: readonly CalendarEvent[], startedAt: Timestamp): FocusBoundary | undefined {
  const started = Date.parse(startedAt);
  if (!Number.isFinite(started)) return undefined;
  const day = timestampToDateKey(startedAt);
  let best: { occurrence: Occurrence; at: number } | undefined;
  for (const occurrence of lifeOccurrencesBetween(events, day, shiftDateKey(day, 1))) {
    const at = occurrenceStartMs(occurrence);
    if (!(at > started)) continue;
    if (best === undefined || at < best.at) best = { occurrence, at };
  }
  return best === undefined ? undefined : { occurrence: best.occurrence, at: new Date(best.at).toISOString() };
}

/** The boundary of a running session, if it has one. */
export function sessionBoundary(data: Pick<AppData, 'events' | 'focusSession'>): FocusBoundary | undefined {
  const session: FocusSession | undefined = data.focusSession;
  if (session?.status !== 'running') return undefined;
  return findFocusBoundary(data.events, session.startedAt);
}

/** Whether the clock has reached the boundary. */
export function boundaryReached(boundary: FocusBoundary, now: number): boolean {
  return now >= Date.parse(boundary.at);
}
