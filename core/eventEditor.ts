// The controller behind the event editor, the recurrence scope dialog and the
// priority editor: it turns their buttons into schedule actions. It holds an
// immutable state snapshot and notifies subscribers, so a screen can read it
// with useSyncExternalStore; ids and the event list come in from outside.

import { randomId } from './ids';
import type { IdSource } from './ids';
import { withoutUndefined } from './objects';
import { EVENT_DRAFT_FIELDS } from './records';
import type { CalendarEvent, DateKey, EventDraft, Occurrence, TimeOfDay, WeeklyPriority } from './records';
import type { Dispatch } from './reducer';
import type { RecurrenceScope, ScopeChange } from './seriesEdits';

/** What the editor starts from: a new draft (no id), a stored event or an occurrence. */
export type EditorInitial = EventDraft & { id?: string; sourceId?: string; occurrenceDate?: DateKey; isRecurring?: boolean };

export interface EventModal {
  initial: EditorInitial;
  /** Set only for an occurrence of a series: the occurrence clicked. */
  occurrence?: Occurrence;
  /** Set only for an occurrence of a series: the stored series event. */
  source?: CalendarEvent;
}

export interface EventEditState {
  eventModal?: EventModal;
  scopeAction?: ScopeChange;
  priorityModal?: WeeklyPriority;
}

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
export function canSaveDraft(form: Pick<EventDraft, 'title' | 'duration'>): boolean {
  return form.title.trim() !== '' && isDurationValid(form.duration);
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

function isSeries(event: CalendarEvent | undefined): event is CalendarEvent {
  return event?.recurrence !== undefined;
}

export interface EventEditControllerOptions {
  dispatch: Dispatch;
  /** Source of ids for new events and series edits; random UUIDs by default. */
  newId?: IdSource;
  /** The stored events, read when an occurrence is opened. */
  getEvents: () => readonly CalendarEvent[];
}

export interface EventEditController {
  getState(): EventEditState;
  subscribe(listener: () => void): () => void;
  openLifeDraft(date: DateKey, start?: TimeOfDay, duration?: number): void;
  openOccurrence(occurrence: Occurrence): void;
  /** True exactly when a new event of a type other than focus was created. */
  saveEvent(form: EventDraft): boolean;
  deleteEvent(): void;
  applyScope(scope: RecurrenceScope): void;
  cancelScope(): void;
  closeEvent(): void;
  updatePriority(priority: WeeklyPriority): void;
  editPriority(priority: WeeklyPriority): void;
  savePriority(priority: WeeklyPriority): void;
  closePriority(): void;
  resetTaskSurface(): void;
}

export function createEventEditController(options: EventEditControllerOptions): EventEditController {
  const { dispatch, newId = randomId, getEvents } = options;
  let state: EventEditState = {};
  const listeners = new Set<() => void>();

  const setState = (next: EventEditState) => {
    if (next === state) return;
    state = next;
    for (const listener of [...listeners]) listener();
  };
  // A pending scope belongs to the editor it came from, so it goes whenever
  // the editor closes or another one opens.
  const openEditor = (eventModal: EventModal) => setState(withoutUndefined({ ...state, eventModal, scopeAction: undefined }));
  const closeEditor = () => {
    if (state.eventModal === undefined && state.scopeAction === undefined) return;
    setState(withoutUndefined({ ...state, eventModal: undefined, scopeAction: undefined }));
  };

  return {
    getState: () => state,

    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    openLifeDraft(date, start = '10:00', duration = 60) {
      openEditor({ initial: newEventDraft(date, start, duration) });
    },

    openOccurrence(occurrence) {
      const stored = getEvents().find((e) => e.id === occurrence.sourceId);
      if (isSeries(stored)) {
        openEditor({ initial: { ...occurrence, recurrence: stored.recurrence }, occurrence, source: stored });
        return;
      }
      openEditor({ initial: stored ?? occurrence });
    },

    saveEvent(form) {
      const modal = state.eventModal;
      if (modal === undefined || !canSaveDraft(form)) return false;
      const draft = draftFromForm(form);
      if (isSeries(modal.source)) {
        setState({ ...state, scopeAction: { kind: 'save', draft } });
        return false;
      }
      const existingId = modal.initial.id;
      if (existingId !== undefined) {
        dispatch({ type: 'calendar.update', event: { ...draft, id: existingId } });
        closeEditor();
        return false;
      }
      dispatch({ type: 'calendar.create', event: { ...draft, id: newId() } });
      closeEditor();
      return draft.type !== 'focus';
    },

    deleteEvent() {
      const modal = state.eventModal;
      if (modal === undefined) return;
      if (isSeries(modal.source)) {
        setState({ ...state, scopeAction: { kind: 'delete' } });
        return;
      }
      if (modal.initial.id === undefined) return;
      dispatch({ type: 'calendar.delete', eventId: modal.initial.id });
      closeEditor();
    },

    applyScope(scope) {
      const { eventModal: modal, scopeAction } = state;
      if (modal === undefined || !isSeries(modal.source) || modal.occurrence === undefined || scopeAction === undefined) {
        return;
      }
      dispatch({
        type: 'recurrence.apply',
        command: { seriesId: modal.source.id, occurrenceDate: modal.occurrence.occurrenceDate, scope, change: scopeAction },
        generatedId: newId(),
      });
      closeEditor();
    },

    cancelScope() {
      if (state.scopeAction === undefined) return;
      setState(withoutUndefined({ ...state, scopeAction: undefined }));
    },

    closeEvent: closeEditor,

    updatePriority(priority) {
      dispatch({ type: 'priority.update', priority });
    },

    editPriority(priority) {
      setState({ ...state, priorityModal: priority });
    },

    savePriority(priority) {
      dispatch({ type: 'priority.update', priority });
      if (state.priorityModal !== undefined) setState(withoutUndefined({ ...state, priorityModal: undefined }));
    },

    closePriority() {
      if (state.priorityModal !== undefined) setState(withoutUndefined({ ...state, priorityModal: undefined }));
    },

    resetTaskSurface: closeEditor,
  };
}
