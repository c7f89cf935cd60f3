// The controller behind the event editor, the recurrence scope dialog and the
// priority editor: it turns their buttons into schedule actions and holds
// which of them is open; ids and the event list come in from outside.

import { randomId, type IdSource } from '@core/ids';
import { canSaveDraft, draftFromForm, newEventDraft, type EditorInitial } from '@core/eventDraft';
import { withoutUndefined } from '@core/objects';
import type { CalendarEvent, DateKey, EventDraft, Occurrence, TimeOfDay, WeeklyPriority } from '@core/records';
import type { Dispatch } from '@core/reducer';
import type { RecurrenceScope, ScopeChange } from '@core/seriesEdits';
import { createStore, type ReadableStore } from './store';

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

export interface EventEditController extends ReadableStore<EventEditState> {
  openLifeDraft(date: DateKey, start?: TimeOfDay, duration?: number): void;
  openOccurrence(occurrence: Occurrence): void;
  /** A new event from a whole draft (a duplicate). */
  openDraft(draft: EventDraft): void;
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
  const store = createStore<EventEditState>({});
  const setState = store.set;
  const state = store.getSnapshot;
  // A pending scope belongs to the editor it came from, so it goes whenever
  // the editor closes or another one opens.
  const openEditor = (eventModal: EventModal) => setState(withoutUndefined({ ...state(), eventModal, scopeAction: undefined }));
  const closeEditor = () => {
    if (state().eventModal === undefined && state().scopeAction === undefined) return;
    setState(withoutUndefined({ ...state(), eventModal: undefined, scopeAction: undefined }));
  };

  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,

    openLifeDraft(date, start = '10:00', duration = 60) {
      openEditor({ initial: newEventDraft(date, start, duration) });
    },

    openDraft(draft) {
      openEditor({ initial: draft });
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
      const modal = state().eventModal;
      if (modal === undefined || !canSaveDraft(form, modal.initial.id !== undefined)) return false;
      const draft = draftFromForm(form);
      if (isSeries(modal.source)) {
        setState({ ...state(), scopeAction: { kind: 'save', draft } });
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
      const modal = state().eventModal;
      if (modal === undefined) return;
      if (isSeries(modal.source)) {
        setState({ ...state(), scopeAction: { kind: 'delete' } });
        return;
      }
      if (modal.initial.id === undefined) return;
      dispatch({ type: 'calendar.delete', eventId: modal.initial.id });
      closeEditor();
    },

    applyScope(scope) {
      const { eventModal: modal, scopeAction } = state();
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
      if (state().scopeAction === undefined) return;
      setState(withoutUndefined({ ...state(), scopeAction: undefined }));
    },

    closeEvent: closeEditor,

    updatePriority(priority) {
      dispatch({ type: 'priority.update', priority });
    },

    editPriority(priority) {
      setState({ ...state(), priorityModal: priority });
    },

    savePriority(priority) {
      dispatch({ type: 'priority.update', priority });
      if (state().priorityModal !== undefined) setState(withoutUndefined({ ...state(), priorityModal: undefined }));
    },

    closePriority() {
      if (state().priorityModal !== undefined) setState(withoutUndefined({ ...state(), priorityModal: undefined }));
    },

    resetTaskSurface: closeEditor,
  };
}
