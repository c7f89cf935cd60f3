import { isLoggedFocusValid, isTimedFocusResultValid, noonOfDateKey } from '@core/focus';
import { randomId, type IdSource } from '@core/ids';
import { priorityProjectFor } from '@core/priority';
import type { EventDraft, Timestamp } from '@core/records';
import { timestampToDateKey } from '@core/dates';
import type { StorageClient } from '../storage';
import type { Clock } from './clock';
import { createStore, type ReadableStore } from './store';

export interface FocusState {
  /** The log form is open. */
  showFocus: boolean;
  showFocusTimer: boolean;
  showFocusConfirmation: boolean;
}

/** What the confirmation dialog hands back on save. */
export interface TimedFocusResult {
  title: string;
  projectId?: string;
  startedAt: Timestamp;
  endedAt: Timestamp;
  durationMinutes: number;
}

/** A logged focus stretch as the form builds it (the id is added on save). */
export type LoggedFocus = EventDraft & { type: 'focus' };

export interface FocusController extends ReadableStore<FocusState> {
  /**
   * The current time, set when a timer starts or continues and then every
   * second while the session runs; still otherwise.
   */
  readonly ticker: ReadableStore<number>;
  /**
   * The focus buttons' action: start a timed focus when there is no session,
   * optionally for a project; otherwise open the session's dialog. True only
   * when a new session was started.
   */
  openFocusEntry(projectId?: string): boolean;
  endFocus(): void;
  /** Ends the running session at a given moment (a life commitment's start) and opens the confirmation. */
  endFocusAt(endedAt: Timestamp): void;
  continueFocus(): void;
  discardTimedFocus(): void;
  /** True when a record was saved. */
  saveTimedFocus(result: TimedFocusResult): boolean;
  openFocusDraft(): void;
  closeFocus(): void;
  /** True when the record was saved. */
  saveLoggedFocus(record: LoggedFocus): boolean;
  closeFocusTimer(): void;
  closeFocusConfirmation(): void;
  /** Closes all three focus dialogs (a guide task is starting). */
  resetTaskSurface(): void;
  dispose(): void;
}

type Translate = (key: string, options?: Record<string, unknown>) => string;

type Timers = {
  setInterval: (callback: () => void, ms: number) => unknown;
  clearInterval: (handle: unknown) => void;
};

export interface FocusControllerOptions {
  storage: Pick<StorageClient, 'getSnapshot' | 'subscribe' | 'dispatch'>;
  clock: Clock;
  /** Where saved records send the week page: local noon of the record's date. */
  setAnchor: (anchor: Date) => void;
  /** Texts of the `calendar` namespace in the interface language of the moment. */
  translate: Translate;
  /** The platform's yes/no box. */
  confirm: (message: string) => boolean;
  newId?: IdSource;
  timers?: Timers;
}

const TICK_MS = 1000;
const CLOSED: FocusState = { showFocus: false, showFocusTimer: false, showFocusConfirmation: false };

// The timer's life lives in appData (so it survives restarts); this store
// holds only which focus dialog is open and the ticking clock.
export function createFocusController(options: FocusControllerOptions): FocusController {
  const { storage, clock, setAnchor, translate, confirm, newId = randomId } = options;
  const timers: Timers = options.timers ?? {
    setInterval: (callback, ms) => globalThis.setInterval(callback, ms),
    clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
  };
  const store = createStore<FocusState>(CLOSED);
  const ticker = createStore<number>(clock.now());
  const patch = (change: Partial<FocusState>) =>
    store.set((s) => ((Object.keys(change) as (keyof FocusState)[]).every((k) => s[k] === change[k]) ? s : { ...s, ...change }));
  const session = () => storage.getSnapshot().data.focusSession;

  let interval: unknown = null;
  const tick = () => ticker.set(clock.now());
  const stopTicking = () => {
    if (interval === null) return;
    timers.clearInterval(interval);
    interval = null;
  };
  const startTicking = () => {
    tick();
    if (interval === null) interval = timers.setInterval(tick, TICK_MS);
  };

  // The clock runs only while a session runs, however it came to run (a
  // button here, a reload, a restore); the confirmation opens by itself each
  // time a loaded session becomes pending.
  let wasPending = false;
  const follow = () => {
    const { loaded, data } = storage.getSnapshot();
    const status = data.focusSession?.status;
    if (status === 'running') startTicking();
    else stopTicking();
    const pending = loaded && status === 'pending';
    if (pending && !wasPending) patch({ showFocusTimer: false, showFocusConfirmation: true });
    wasPending = pending;
  };
  const unsubscribe = storage.subscribe(follow);
  follow();

  const endFocusAt = (endedAt: Timestamp) => {
    if (session()?.status !== 'running') return;
    storage.dispatch({ type: 'focus.end', endedAt, title: translate('focusDefault') });
    patch({ showFocusTimer: false, showFocusConfirmation: true });
  };

  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    ticker: { getSnapshot: ticker.getSnapshot, subscribe: ticker.subscribe },

    openFocusEntry(projectId) {
      const current = session();
      if (current?.status === 'running') {
        patch({ showFocusTimer: true });
        return false;
      }
      if (current?.status === 'pending') {
        patch({ showFocusConfirmation: true });
        return false;
      }
      const now = new Date(clock.now());
      const { priorities, projects } = storage.getSnapshot().data;
      const project = projectId ?? priorityProjectFor(priorities, projects, now);
      store.set(CLOSED);
      storage.dispatch({
        type: 'focus.start',
        startedAt: now.toISOString(),
        ...(project !== undefined ? { projectId: project } : {}),
      });
      startTicking();
      return true;
    },

    endFocus: () => endFocusAt(new Date(clock.now()).toISOString()),
    endFocusAt,

    continueFocus() {
      if (session()?.status !== 'pending') return;
      storage.dispatch({ type: 'focus.continue' });
      startTicking();
      patch({ showFocusConfirmation: false, showFocusTimer: true });
    },

    discardTimedFocus() {
      if (session()?.status !== 'pending') return;
      if (!confirm(translate('discardFocusConfirm'))) return;
      storage.dispatch({ type: 'focus.discard' });
      patch({ showFocusConfirmation: false });
    },

    saveTimedFocus(result) {
      if (session()?.status !== 'pending' || !isTimedFocusResultValid(result)) return false;
      storage.dispatch({
        type: 'focus.save',
        eventId: newId(),
        startedAt: result.startedAt,
        endedAt: result.endedAt,
        title: result.title.trim(),
        note: translate('focusNote', { count: result.durationMinutes }),
        ...(result.projectId !== undefined ? { projectId: result.projectId } : {}),
      });
      patch({ showFocusConfirmation: false });
      setAnchor(noonOfDateKey(timestampToDateKey(result.startedAt)));
      return true;
    },

    openFocusDraft: () => patch({ showFocus: true }),
    closeFocus: () => patch({ showFocus: false }),

    saveLoggedFocus(record) {
      if (!isLoggedFocusValid(record)) return false;
      storage.dispatch({ type: 'focus.log', event: { ...record, title: record.title.trim(), id: newId() } });
      patch({ showFocus: false });
      setAnchor(noonOfDateKey(record.date));
      return true;
    },

    closeFocusTimer: () => patch({ showFocusTimer: false }),
    closeFocusConfirmation: () => patch({ showFocusConfirmation: false }),
    resetTaskSurface: () => store.set(CLOSED),

    dispose() {
      unsubscribe();
      stopTicking();
    },
  };
}
