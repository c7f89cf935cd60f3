// Moving and stretching blocks on the grid, by pointer or keyboard. A one-off
// event changes at once; an occurrence of a series first asks how far the
// change reaches, and then gives the same records a save in the editor would.

import type { BlockPlace } from '@core/blockMove';
import { draftFromForm } from '@core/eventDraft';
import { randomId, type IdSource } from '@core/ids';
import type { CalendarEvent, Occurrence } from '@core/records';
import type { Dispatch } from '@core/reducer';
import type { RecurrenceScope } from '@core/seriesEdits';
import { createStore, type ReadableStore } from './store';

export interface PendingMove {
  occurrence: Occurrence;
  source: CalendarEvent;
  place: BlockPlace;
}

export interface MovedNotice {
  serial: number;
  place: BlockPlace;
}

export interface BlockMoveState {
  /** A series occurrence waiting for the scope question. */
  pending?: PendingMove;
  /** The last move made, for screen readers. */
  moved?: MovedNotice;
}

export interface BlockMoveController extends ReadableStore<BlockMoveState> {
  /** Puts the occurrence at a new day, start and length; true when it changed or a question opened. */
  moveOccurrence(occurrence: Occurrence, place: BlockPlace): boolean;
  applyScope(scope: RecurrenceScope): void;
  /** The question closed without an answer: nothing changes, the block stays where it was. */
  cancelScope(): void;
}

export interface BlockMoveOptions {
  dispatch: Dispatch;
  getEvents: () => readonly CalendarEvent[];
  newId?: IdSource;
}

export function createBlockMoveController({ dispatch, getEvents, newId = randomId }: BlockMoveOptions): BlockMoveController {
  const store = createStore<BlockMoveState>({});
  let serial = 0;
  const announce = (place: BlockPlace, pending?: PendingMove) => {
    serial += 1;
    store.set(pending ? { pending, moved: { serial, place } } : { moved: { serial, place } });
  };

  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,

    moveOccurrence(occurrence, place) {
      if (store.getSnapshot().pending) return false;
      const stored = getEvents().find((e) => e.id === occurrence.sourceId);
      if (stored?.recurrence !== undefined) {
        store.set({ ...store.getSnapshot(), pending: { occurrence, source: stored, place } });
        return true;
      }
      if (stored === undefined) return false;
      dispatch({ type: 'calendar.update', event: { ...stored, ...place } });
      announce(place);
      return true;
    },

    applyScope(scope) {
      const pending = store.getSnapshot().pending;
      if (!pending) return;
      const { occurrence, source, place } = pending;
      // The form the editor would hold for this occurrence, with the new place.
      const draft = draftFromForm({ ...occurrence, recurrence: source.recurrence, ...place });
      dispatch({
        type: 'recurrence.apply',
        command: { seriesId: source.id, occurrenceDate: occurrence.occurrenceDate, scope, change: { kind: 'save', draft } },
        generatedId: newId(),
      });
      announce(place);
    },

    cancelScope() {
      const { moved } = store.getSnapshot();
      if (store.getSnapshot().pending) store.set(moved ? { moved } : {});
    },
  };
}
