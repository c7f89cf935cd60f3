// Kept and missed marks on past life occurrences. A mark is keyed by the
// series (or event) id and the occurrence's slot date, so it follows a
// detached occurrence and survives edits that keep its date.

import { daysBetweenKeys, shiftDateKey } from './dates';
import { matchesRecurrence } from './recurrence';
import { isLifeType } from './records';
import type { AppData, CalendarEvent, DateKey, Occurrence, OccurrenceOutcome, Outcome } from './records';
import type { RecurrenceCommand } from './seriesEdits';

function sameSlot(a: Pick<OccurrenceOutcome, 'eventId' | 'date'>, b: Pick<OccurrenceOutcome, 'eventId' | 'date'>): boolean {
  return a.eventId === b.eventId && a.date === b.date;
}

/** The key of an occurrence's mark. */
export function outcomeSlot(occurrence: Pick<Occurrence, 'sourceId' | 'occurrenceDate'>): { eventId: string; date: DateKey } {
  return { eventId: occurrence.sourceId, date: occurrence.occurrenceDate };
}

/** Marks by "eventId@date", for views that look up many occurrences. */
export function outcomeIndex(outcomes: readonly OccurrenceOutcome[] | undefined): Map<string, Outcome> {
  return new Map((outcomes ?? []).map((o) => [`${o.eventId}@${o.date}`, o.outcome]));
}

export function outcomeOf(index: ReadonlyMap<string, Outcome>, occurrence: Pick<Occurrence, 'sourceId' | 'occurrenceDate'>): Outcome | undefined {
  return index.get(`${occurrence.sourceId}@${occurrence.occurrenceDate}`);
}

/** The list with the slot marked, or unmarked when `outcome` is null. */
export function setOutcome(
  outcomes: readonly OccurrenceOutcome[],
  slot: { eventId: string; date: DateKey },
  outcome: Outcome | null,
): OccurrenceOutcome[] {
  const others = outcomes.filter((o) => !sameSlot(o, slot));
  return outcome === null ? others : [...others, { eventId: slot.eventId, date: slot.date, outcome }];
}

/** The stored event that shows the slot, if the slot still exists as a life occurrence. */
function slotEvent(events: readonly CalendarEvent[], slot: { eventId: string; date: DateKey }): CalendarEvent | undefined {
  const detached = events.find((e) => e.recurrenceSourceId === slot.eventId && (e.recurrenceOriginalDate ?? e.date) === slot.date);
  if (detached !== undefined) return detached;
  const event = events.find((e) => e.id === slot.eventId && e.recurrenceSourceId === undefined);
  if (event === undefined) return undefined;
  const rule = event.recurrence;
  if (rule === undefined) return event.date === slot.date ? event : undefined;
  if (slot.date < event.date) return undefined;
  if (rule.endsBefore !== undefined && slot.date >= rule.endsBefore) return undefined;
  if (rule.excludedDates?.includes(slot.date)) return undefined;
  return matchesRecurrence(event, slot.date) ? event : undefined;
}

/** The marks whose occurrence still exists and is still a life commitment. */
export function pruneOutcomes(outcomes: readonly OccurrenceOutcome[], events: readonly CalendarEvent[]): OccurrenceOutcome[] {
  return outcomes.filter((o) => {
    const event = slotEvent(events, o);
    return event !== undefined && isLifeType(event.type);
  });
}

/** Slots moved by an edit, before pruning. */
function movedOutcomes(before: readonly CalendarEvent[], outcomes: readonly OccurrenceOutcome[], command: RecurrenceCommand, generatedId: string): OccurrenceOutcome[] {
  const { seriesId, occurrenceDate, scope, change } = command;
  if (change.kind !== 'save') return [...outcomes];
  if (scope === 'future') {
    // The occurrences from the edited one on now belong to the new series.
    const k = daysBetweenKeys(occurrenceDate, change.draft.date);
    return outcomes.map((o) =>
      o.eventId === seriesId && o.date >= occurrenceDate ? { ...o, eventId: generatedId, date: shiftDateKey(o.date, k) } : o,
    );
  }
  if (scope === 'series') {
    // The whole series moves by as many days as the occurrence was moved.
    const shownOn =
      before.find((e) => e.recurrenceSourceId === seriesId && (e.recurrenceOriginalDate ?? e.date) === occurrenceDate)?.date ?? occurrenceDate;
    const k = daysBetweenKeys(shownOn, change.draft.date);
    if (k === 0) return [...outcomes];
    return outcomes.map((o) => (o.eventId === seriesId ? { ...o, date: shiftDateKey(o.date, k) } : o));
  }
  return [...outcomes];
}

/** Marks after a change of the event list: moved with the series edit, then only those that still exist. */
export function carryOutcomes(
  previous: AppData,
  next: AppData,
  edit?: { command: RecurrenceCommand; generatedId: string },
): AppData {
  const outcomes = previous.outcomes;
  if (outcomes === undefined || next.events === previous.events) return next;
  let moved = edit === undefined ? [...outcomes] : movedOutcomes(previous.events, outcomes, edit.command, edit.generatedId);
  if (edit === undefined) {
    // A plain event moved to another day takes its mark along.
    moved = moved.map((o) => {
      const was = previous.events.find((e) => e.id === o.eventId && e.recurrence === undefined && e.recurrenceSourceId === undefined);
      const now = was === undefined ? undefined : next.events.find((e) => e.id === was.id);
      return now !== undefined && now.recurrence === undefined && was!.date === o.date ? { ...o, date: now.date } : o;
    });
  }
  const kept = pruneOutcomes(moved, next.events);
  const unchanged = kept.length === outcomes.length && kept.every((o, i) => o === outcomes[i]);
  return { ...next, outcomes: unchanged ? outcomes : kept };
}
