// Planned versus kept for a period of weeks: how many life commitments that
// have ended were marked, and how many of them kept, in total, per type and
// per week.

import { daysBetweenKeys, shiftDateKey, startOfWeek, toDateKey } from './dates';
import { occurrenceEndMs } from './boundary';
import { outcomeIndex, outcomeOf } from './outcomes';
import { occurrencesOfWeeks } from './recurrence';
import { LIFE_TYPES } from './records';
import type { CalendarEvent, DateKey, EventType, Occurrence, OccurrenceOutcome, Outcome } from './records';

export interface KeptTally {
  /** Life commitments of the period that have ended. */
  planned: number;
  marked: number;
  kept: number;
}

export interface LifeKeptSummary extends KeptTally {
  byType: (KeptTally & { type: EventType })[];
  /** One entry per week, oldest first, keyed by its Monday. */
  weeks: (KeptTally & { monday: DateKey })[];
  /** The ended occurrences with their marks, in the order of the week page. */
  occurrences: { occurrence: Occurrence; outcome?: Outcome }[];
}

const empty = (): KeptTally => ({ planned: 0, marked: 0, kept: 0 });

function add(tally: KeptTally, outcome: Outcome | undefined): void {
  tally.planned += 1;
  if (outcome !== undefined) tally.marked += 1;
  if (outcome === 'kept') tally.kept += 1;
}

export function computeLifeKept(
  events: readonly CalendarEvent[],
  outcomes: readonly OccurrenceOutcome[] | undefined,
  anchor: Date,
  rangeWeeks: number,
  now: number,
): LifeKeptSummary {
  const monday = toDateKey(startOfWeek(anchor));
  const first = shiftDateKey(monday, -7 * (rangeWeeks - 1));
  const index = outcomeIndex(outcomes);
  const total = empty();
  const byType = new Map(LIFE_TYPES.map((type) => [type, empty()]));
  const weeks = Array.from({ length: rangeWeeks }, (_, i) => ({ monday: shiftDateKey(first, 7 * i), ...empty() }));
  const list: LifeKeptSummary['occurrences'] = [];
  for (const occurrence of occurrencesOfWeeks(events, first, rangeWeeks)) {
    if (occurrence.type === 'focus' || occurrenceEndMs(occurrence) > now) continue;
    const outcome = outcomeOf(index, occurrence);
    add(total, outcome);
    add(byType.get(occurrence.type)!, outcome);
    const week = weeks[Math.floor(daysBetweenKeys(first, occurrence.date) / 7)];
    if (week !== undefined) add(week, outcome);
    list.push(outcome === undefined ? { occurrence } : { occurrence, outcome });
  }
  return { ...total, byType: LIFE_TYPES.map((type) => ({ type, ...byType.get(type)! })), weeks, occurrences: list };
}
