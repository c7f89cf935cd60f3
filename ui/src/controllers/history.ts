// Undo and redo for the session. Every schedule action goes through here on
// its way to the storage client, so each one becomes a step; an undo is an
// ordinary change that autosave writes like any other.
//
// Anything else that replaces the data (a restore, a reset, another data
// folder, a document taken from disk) did not come through here: the history
// no longer describes what is held, so it is dropped.

import {
  emptyHistory,
  isRecordedAction,
  labelOfAction,
  recordStep,
  redoStep,
  undoStep,
  type HistoryMove,
  type UndoHistory,
} from '@core/history';
import type { AppData } from '@core/records';
import type { ScheduleAction } from '@core/reducer';
import { createStore, type ReadableStore } from './store';

/** The part of the storage client the history works on. */
export interface HistoryStorage {
  getSnapshot(): { data: AppData };
  subscribe(listener: () => void): () => void;
  dispatch(action: ScheduleAction): void;
  replaceAppData(appData: AppData): void;
}

export interface DeletedNotice {
  /** Changes with every deletion, so a second one restarts the notice. */
  serial: number;
  title: string;
}

export interface HistoryState {
  canUndo: boolean;
  canRedo: boolean;
  /** The last change was a deletion that can still be undone. */
  deleted?: DeletedNotice;
}

export interface HistoryController extends ReadableStore<HistoryState> {
  /** Applies a schedule action and records it as one step. */
  dispatch(action: ScheduleAction): void;
  /** Replaces the whole appData as one step (an import, a merge). */
  replaceAppData(next: AppData | ((current: AppData) => AppData)): void;
  undo(): boolean;
  redo(): boolean;
  /** Forgets every step (the data was replaced from outside). */
  clear(): void;
  dismissNotice(): void;
}

export function createHistoryController(storage: HistoryStorage, limit?: number): HistoryController {
  let history: UndoHistory = emptyHistory(limit);
  // The data as the history last left it; a different value means a change from elsewhere.
  let known = storage.getSnapshot().data;
  let serial = 0;
  const store = createStore<HistoryState>({ canUndo: false, canRedo: false });

  const publish = (deleted?: DeletedNotice) => {
    const next: HistoryState = { canUndo: history.past.length > 0, canRedo: history.future.length > 0 };
    if (deleted) next.deleted = deleted;
    const current = store.getSnapshot();
    if (current.canUndo === next.canUndo && current.canRedo === next.canRedo && current.deleted === next.deleted) return;
    store.set(next);
  };

  const clear = () => {
    history = emptyHistory(history.limit);
    known = storage.getSnapshot().data;
    publish();
  };

  // Set while a change of ours runs, so the listener below does not take it for a foreign one.
  let applying = false;
  const ours = (change: () => void): AppData => {
    applying = true;
    try {
      change();
    } finally {
      applying = false;
    }
    known = storage.getSnapshot().data;
    return known;
  };

  storage.subscribe(() => {
    if (!applying && storage.getSnapshot().data !== known) clear();
  });

  const move = (found: HistoryMove | undefined): boolean => {
    if (found === undefined) return false;
    history = found.history;
    ours(() => storage.replaceAppData(found.appData));
    publish();
    return true;
  };

  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,

    dispatch(action) {
      const before = storage.getSnapshot().data;
      const after = ours(() => storage.dispatch(action));
      if (after === before || !isRecordedAction(action)) return;
      const label = labelOfAction(before, action);
      history = recordStep(history, before, after, label);
      publish(label.kind === 'deleted' ? { serial: ++serial, title: label.title } : undefined);
    },

    replaceAppData(next) {
      const before = storage.getSnapshot().data;
      const appData = typeof next === 'function' ? next(before) : next;
      if (appData === before) return;
      const after = ours(() => storage.replaceAppData(appData));
      history = recordStep(history, before, after);
      publish();
    },

    undo: () => move(undoStep(history, storage.getSnapshot().data)),
    redo: () => move(redoStep(history, storage.getSnapshot().data)),
    clear,
    dismissNotice() {
      if (store.getSnapshot().deleted !== undefined) publish();
    },
  };
}
