// The rules of an event draft in the editor: where a new one starts, which
// durations and names may be saved, and which fields a saved event keeps.

import { withoutUndefined } from './objects';
import { EVENT_DRAFT_FIELDS } from './records';
import type { DateKey, EventDraft, EventType, TimeOfDay } from './records';

type SavedFields = Pick<EventDraft, 'title' | 'duration'> & { type?: EventType };

/** What the editor starts from: a new draft (no id), a stored event or an occurrence. */
export type EditorInitial = EventDraft & { id?: string; sourceId?: string; occurrenceDate?: DateKey; isRecurring?: boolean };

/** A new life-commitment draft. */
export function newEventDraft(date: DateKey, start: TimeOfDay = '10:00', duration = 60): EventDraft {
  return { date, start, duration, title: '', note: '', type: 'rest' };
}

/** Shortest event the editor saves, in minutes. */
export const MIN_EVENT_DURATION = 15;

/**
 * The duration a run of digits stands for; an empty field counts as 0. Other
 * characters are ignored, as the field strips them.
 */
export function durationOfDigits(text: string): number {
  const digits = text.replace(/\D/g, '');
  return digits === '' ? 0 : Number(digits);
}

/**
 * At least 15 minutes, with no upper limit short of what a number holds
 * exactly: hundreds of pasted digits read as Infinity, which JSON writes as
 * null, and the next start would refuse the whole file.
 */
export function isDurationValid(duration: number): boolean {
  return Number.isSafeInteger(duration) && duration >= MIN_EVENT_DURATION;
}

/** Save is offered only for a non-blank name and a valid duration. */
export function canSaveDraft(form: SavedFields, existing = false): boolean {
  return saveBlock(form, existing) === undefined;
}

/** Why Save is not offered, to say under the form; undefined when it is. */
export type SaveBlock = { field: 'title' } | { field: 'duration'; minimum: number };

/**
 * The 15-minute floor is for planning new commitments; a stored event, such
 * as a 2-minute record of the focus timer, keeps any whole length of a minute
 * or more, and so does focus.
 */
export function saveBlock(form: SavedFields, existing = false): SaveBlock | undefined {
  if (form.title.trim() === '') return { field: 'title' };
  const minimum = existing || form.type === 'focus' ? 1 : MIN_EVENT_DURATION;
  if (!Number.isSafeInteger(form.duration) || form.duration < minimum) return { field: 'duration', minimum };
  return undefined;
}

/**
 * The fields of a saved event taken from the form: the ten editor fields only,
 * so occurrence view fields and unknown members are not stored.
 */
export function draftFromForm(form: EventDraft): EventDraft {
  const picked: Record<string, unknown> = {};
  for (const field of EVENT_DRAFT_FIELDS) picked[field] = form[field];
  const draft = withoutUndefined(picked) as unknown as EventDraft;
  return { ...draft, title: form.title.trim() };
}

/**
 * A new draft with the fields of an event's form, on the same day. A copy of
 * a series occurrence is a one-off: it takes no rule and no link to the series.
 */
export function duplicateDraft(form: EventDraft): EventDraft {
  const { recurrence: _rule, recurrenceSourceId: _source, recurrenceOriginalDate: _slot, ...rest } = draftFromForm(form);
  return rest;
}
