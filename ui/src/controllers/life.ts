// While the day runs: the boundary a running focus timer meets, the notice
// and desktop notification there, and reminders before life commitments.
// Everything it decides comes from the stored document and the clock, so a
// restart picks up where the last run stopped.

import { findFocusBoundary, readLifeSettings, type FocusBoundary } from '@core/boundary';
import { timestampToTime } from '@core/dates';
import { dueRemindersOf, rememberReminders } from '@core/reminders';
import type { Timestamp } from '@core/records';
import type { NoticeSender } from '../host/notifications';
import type { StorageClient } from '../storage';
import type { Clock } from './clock';
import { createStore, type ReadableStore } from './store';

export interface BoundaryNotice {
  /** The commitment's title and the time the focus would stop. */
  title: string;
  time: string;
  at: Timestamp;
}

export interface LifeState {
  /** The boundary of the running timer, if it has one (the rail shows it). */
  boundary: FocusBoundary | null;
  /** The notice over the frame once the boundary is reached. */
  notice: BoundaryNotice | null;
  /** The clock of the last check, for views that mark what has ended. */
  now: number;
}

export interface LifeController extends ReadableStore<LifeState> {
  /** "Stop at 15:00": the focus ends at the boundary, not at the click. */
  stopAtBoundary(): void;
  /** "Keep going": the timer runs on; the next commitment becomes the boundary. */
  keepGoing(): void;
  /** Looks at the clock now (the interval does it on its own). */
  check(): void;
  dispose(): void;
}

type Translate = (key: string, values?: Record<string, unknown>) => string;
type Timers = { setInterval: (callback: () => void, ms: number) => unknown; clearInterval: (handle: unknown) => void };

export interface LifeControllerOptions {
  storage: Pick<StorageClient, 'getSnapshot' | 'subscribe' | 'dispatch'>;
  clock: Clock;
  /** Texts of the calendar namespace. */
  translate: Translate;
  notify: NoticeSender;
  /** Ends the running focus at a moment and opens the confirmation. */
  endFocusAt: (endedAt: Timestamp) => void;
  timers?: Timers;
}

const CHECK_MS = 1000;

export function createLifeController(options: LifeControllerOptions): LifeController {
  const { storage, clock, translate, notify, endFocusAt } = options;
  const timers: Timers = options.timers ?? {
    setInterval: (callback, ms) => globalThis.setInterval(callback, ms),
    clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
  };
  const store = createStore<LifeState>({ boundary: null, notice: null, now: clock.now() });

  // What this run already did for the running session: the boundaries the
  // user chose to go past, and the one already announced.
  let sessionStart: Timestamp | undefined;
  let passedUntil: Timestamp | undefined;
  let announced: Timestamp | undefined;
  // The boundary only changes with the events or the session.
  let cached: { events: unknown; after: Timestamp; boundary: FocusBoundary | undefined } | undefined;

  const boundaryOf = (events: Parameters<typeof findFocusBoundary>[0], after: Timestamp) => {
    if (cached === undefined || cached.events !== events || cached.after !== after) {
      cached = { events, after, boundary: findFocusBoundary(events, after) };
    }
    return cached.boundary;
  };

  const check = () => {
    const now = clock.now();
    const { loaded, data } = storage.getSnapshot();
    if (!loaded) return;
    const settings = readLifeSettings(data);
    const session = data.focusSession;

    let boundary: FocusBoundary | undefined;
    let notice: BoundaryNotice | null = null;
    if (session?.status === 'running') {
      if (sessionStart !== session.startedAt) {
        sessionStart = session.startedAt;
        passedUntil = undefined;
        announced = undefined;
      }
      boundary = boundaryOf(data.events, passedUntil ?? session.startedAt);
      if (boundary !== undefined && now >= Date.parse(boundary.at)) {
        if (settings.atBoundary === 'stop') {
          endFocusAt(boundary.at);
          boundary = undefined;
        } else if (settings.atBoundary === 'notify') {
          const time = timestampToTime(boundary.at);
          notice = { title: boundary.occurrence.title, time, at: boundary.at };
          if (announced !== boundary.at) {
            announced = boundary.at;
            notify({
              id: 'focus-boundary',
              title: translate('lifeFirst.startsNow', { title: boundary.occurrence.title }),
              body: translate('lifeFirst.stopFocusAt', { time }),
              weekDate: boundary.occurrence.date,
            });
          }
        }
      }
    } else {
      sessionStart = undefined;
    }

    const reminded = data.remindedOccurrences ?? [];
    const due = dueRemindersOf(data.events, now, settings, reminded);
    if (due.length > 0) {
      for (const reminder of due) {
        const { occurrence } = reminder;
        notify({
          id: `reminder-${reminder.key}`,
          title: occurrence.title,
          body: translate('lifeFirst.reminderBody', {
            time: occurrence.start,
            count: Math.max(1, Math.round((reminder.startsAt - now) / 60_000)),
          }),
          weekDate: occurrence.date,
        });
      }
      storage.dispatch({ type: 'reminders.sent', reminded: rememberReminders(reminded, due.map((r) => r.key), now) });
    }

    store.set((state) => {
      const nextBoundary = boundary ?? null;
      const sameBoundary = state.boundary?.at === nextBoundary?.at && state.boundary?.occurrence.id === nextBoundary?.occurrence.id;
      const sameNotice = state.notice?.at === notice?.at && state.notice?.title === notice?.title;
      const minuteChanged = Math.floor(state.now / 60_000) !== Math.floor(now / 60_000);
      if (sameBoundary && sameNotice && !minuteChanged) return state;
      return { boundary: sameBoundary ? state.boundary : nextBoundary, notice: sameNotice ? state.notice : notice, now };
    });
  };

  const interval = timers.setInterval(check, CHECK_MS);
  const unsubscribe = storage.subscribe(check);
  check();

  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    check,
    stopAtBoundary() {
      const notice = store.getSnapshot().notice;
      if (notice === null || storage.getSnapshot().data.focusSession?.status !== 'running') return;
      endFocusAt(notice.at);
      store.set((state) => ({ ...state, notice: null }));
    },
    keepGoing() {
      const notice = store.getSnapshot().notice;
      if (notice === null) return;
      passedUntil = notice.at;
      store.set((state) => ({ ...state, notice: null }));
      check();
    },
    dispose() {
      unsubscribe();
      timers.clearInterval(interval);
    },
  };
}
