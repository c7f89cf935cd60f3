// Reminders before life commitments, as a pure function of the clock, the
// occurrences and what was already reminded. The reminded keys are stored,
// so a restart never repeats one.

import { shiftDateKey, toDateKey } from './dates';
import { lifeOccurrencesBetween, occurrenceStartMs } from './boundary';
import type { CalendarEvent, LifeSettings, Occurrence } from './records';

/** The key a reminder is remembered by: one per occurrence slot. */
export function reminderKey(occurrence: Pick<Occurrence, 'sourceId' | 'occurrenceDate'>): string {
  return `${occurrence.sourceId}@${occurrence.occurrenceDate}`;
}

export interface DueReminder {
  occurrence: Occurrence;
  key: string;
  /** When the commitment begins, in milliseconds. */
  startsAt: number;
}

/**
 * The occurrences to remind of now: their reminder time has come, they have
 * not begun yet (nothing for the past, nor for what began while the app was
 * closed), their type is reminded of, and they were not reminded of before.
 */
export function dueReminders(
  now: number,
  occurrences: readonly Occurrence[],
  settings: Pick<LifeSettings, 'reminderMinutes' | 'reminderTypes'>,
  reminded: ReadonlySet<string> | readonly string[],
): DueReminder[] {
  if (settings.reminderMinutes <= 0) return [];
  const done = reminded instanceof Set ? reminded : new Set(reminded as readonly string[]);
  const lead = settings.reminderMinutes * 60_000;
  const due: DueReminder[] = [];
  for (const occurrence of occurrences) {
    if (occurrence.type === 'focus') continue;
    if (settings.reminderTypes !== undefined && !settings.reminderTypes.includes(occurrence.type)) continue;
    const startsAt = occurrenceStartMs(occurrence);
    if (!(now >= startsAt - lead && now < startsAt)) continue;
    const key = reminderKey(occurrence);
    if (done.has(key)) continue;
    due.push({ occurrence, key, startsAt });
  }
  return due.sort((a, b) => a.startsAt - b.startsAt);
}

/** Reminders due now among the stored events (today and tomorrow cover every lead time). */
export function dueRemindersOf(
  events: readonly CalendarEvent[],
  now: number,
  settings: Pick<LifeSettings, 'reminderMinutes' | 'reminderTypes'>,
  reminded: readonly string[],
): DueReminder[] {
  if (settings.reminderMinutes <= 0) return [];
  const today = toDateKey(new Date(now));
  return dueReminders(now, lifeOccurrencesBetween(events, today, shiftDateKey(today, 1)), settings, reminded);
}

/**
 * The remembered keys after reminding `added`, without keys of slots older
 * than yesterday, so the list stays short.
 */
export function rememberReminders(reminded: readonly string[], added: readonly string[], now: number): string[] {
  const oldest = shiftDateKey(toDateKey(new Date(now)), -1);
  const kept = reminded.filter((key) => {
    const slot = key.slice(key.lastIndexOf('@') + 1);
    return slot >= oldest;
  });
  for (const key of added) if (!kept.includes(key)) kept.push(key);
  return kept;
}
