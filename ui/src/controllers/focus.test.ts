import { beforeAll, describe, expect, it, vi } from 'vitest';
import { focusElapsedMilliseconds, settleRunningFocus } from '@core/focus';
import { defaultAppData, type AppData, type FocusSession, type Project } from '@core/records';
import { reduceAppData, type ScheduleAction } from '@core/reducer';
import { initLocalization, translate } from '../i18n';
import type { StorageClient } from '../storage';
import { createFocusController, type FocusControllerOptions, type LoggedFocus } from './focus';

const local = (y: number, mo: number, d: number, h: number, mi: number, s = 0) => new Date(y, mo - 1, d, h, mi, s);
const MINUTE = 60_000;

const project = (id: string, archived = false): Project => ({
  id,
  name: id,
  description: '',
  color: '#6f8d73',
  archived,
  createdAt: '2026-01-01T00:00:00.000Z',
});

// A storage client reduced to what the controller uses, applying actions
// with the real reducer.
function fakeStorage(data: Partial<AppData> = {}, loaded = true) {
  let state = { data: { ...defaultAppData('Guest'), ...data }, loaded };
  const listeners = new Set<() => void>();
  const notify = () => [...listeners].forEach((l) => l());
  const actions: ScheduleAction[] = [];
  const client: Pick<StorageClient, 'getSnapshot' | 'subscribe' | 'dispatch'> = {
    getSnapshot: () => state as unknown as ReturnType<StorageClient['getSnapshot']>,
    subscribe: (l) => (listeners.add(l), () => listeners.delete(l)),
    dispatch(action) {
      actions.push(action);
      state = { ...state, data: reduceAppData(state.data, action) };
      notify();
    },
  };
  return {
    client,
    actions,
    data: () => state.data,
    /** A load finishing or a restore replacing the data. */
    replace(next: Partial<{ data: AppData; loaded: boolean }>) {
      state = { ...state, ...next };
      notify();
    },
  };
}

// A clock the test moves, with the interval timers driven by the same moves.
function manualClock(start: Date) {
  let now = start.getTime();
  const intervals = new Map<number, { callback: () => void; ms: number; next: number }>();
  let nextHandle = 1;
  return {
    clock: { now: () => now },
    timers: {
      setInterval(callback: () => void, ms: number) {
        const handle = nextHandle++;
        intervals.set(handle, { callback, ms, next: now + ms });
        return handle;
      },
      clearInterval: (handle: unknown) => intervals.delete(handle as number),
    },
    running: () => intervals.size,
    advance(ms: number) {
      const target = now + ms;
      for (;;) {
        const due = [...intervals.values()].filter((i) => i.next <= target).sort((a, b) => a.next - b.next)[0];
        if (due === undefined) break;
        now = due.next;
        due.next += due.ms;
        due.callback();
      }
      now = target;
    },
  };
}

function setup(data: Partial<AppData> = {}, options: Partial<FocusControllerOptions> & { at?: Date; loaded?: boolean } = {}) {
  const storage = fakeStorage(data, options.loaded ?? true);
  const time = manualClock(options.at ?? local(2026, 3, 4, 9, 0));
  const setAnchor = vi.fn();
  const confirm = vi.fn(() => true);
  let ids = 0;
  const focus = createFocusController({
    storage: storage.client,
    clock: time.clock,
    timers: time.timers,
    setAnchor,
    confirm,
    translate: (key, values) => translate(key, { ns: 'calendar', ...values }),
    newId: () => `id-${++ids}`,
    ...options,
  });
  return { storage, time, focus, setAnchor, confirm };
}

const started = local(2026, 3, 4, 9, 0).toISOString();
const runningSession: FocusSession = { status: 'running', startedAt: started };
const pendingSession: FocusSession = {
  status: 'pending',
  startedAt: started,
  endedAt: local(2026, 3, 4, 9, 45).toISOString(),
  title: 'Deep focus',
};
const validResult = { title: 'Essay', startedAt: pendingSession.startedAt, endedAt: pendingSession.endedAt, durationMinutes: 45 };

beforeAll(async () => {
  await initLocalization({ readLegacyLanguage: async () => 'en', hostLocale: () => null });
});

describe('FocusController: the life of a session', () => {
  type Row = {
    name: string;
    from?: FocusSession;
    act: (c: ReturnType<typeof setup>) => unknown;
    returns?: unknown;
    to: 'none' | 'running' | 'pending' | 'unchanged';
    dialogs: { timer: boolean; confirmation: boolean };
    records?: number;
  };
  const rows: Row[] = [
    { name: 'a focus button with no session starts one and opens nothing', act: (c) => c.focus.openFocusEntry(), returns: true, to: 'running', dialogs: { timer: false, confirmation: false } },
    { name: '"End focus" while running', from: runningSession, act: (c) => c.focus.endFocus(), to: 'pending', dialogs: { timer: false, confirmation: true } },
    { name: '"Continue focusing" while pending', from: pendingSession, act: (c) => c.focus.continueFocus(), to: 'running', dialogs: { timer: true, confirmation: false } },
    { name: 'discard, confirmed', from: pendingSession, act: (c) => c.focus.discardTimedFocus(), to: 'none', dialogs: { timer: false, confirmation: false } },
    {
      name: 'discard, refused at the confirmation box',
      from: pendingSession,
      act: (c) => (c.confirm.mockReturnValueOnce(false), c.focus.discardTimedFocus()),
      to: 'unchanged',
      dialogs: { timer: false, confirmation: true },
    },
    { name: 'save with a valid result', from: pendingSession, act: (c) => c.focus.saveTimedFocus(validResult), returns: true, to: 'none', dialogs: { timer: false, confirmation: false }, records: 1 },
    { name: 'save with a blank title', from: pendingSession, act: (c) => c.focus.saveTimedFocus({ ...validResult, title: '  ' }), returns: false, to: 'unchanged', dialogs: { timer: false, confirmation: true } },
    {
      name: 'save with minutes that are not a safe integer (pasted digits)',
      from: pendingSession,
      act: (c) => c.focus.saveTimedFocus({ ...validResult, durationMinutes: Number('9'.repeat(400)) }),
      returns: false,
      to: 'unchanged',
      dialogs: { timer: false, confirmation: true },
    },
    { name: 'a focus button while running opens the timer', from: runningSession, act: (c) => c.focus.openFocusEntry('p1'), returns: false, to: 'unchanged', dialogs: { timer: true, confirmation: false } },
    { name: 'a focus button while pending opens the confirmation', from: pendingSession, act: (c) => (c.focus.closeFocusConfirmation(), c.focus.openFocusEntry()), returns: false, to: 'unchanged', dialogs: { timer: false, confirmation: true } },
    { name: 'closing the timer', from: runningSession, act: (c) => (c.focus.openFocusEntry(), c.focus.closeFocusTimer()), to: 'unchanged', dialogs: { timer: false, confirmation: false } },
    { name: 'closing the confirmation', from: pendingSession, act: (c) => c.focus.closeFocusConfirmation(), to: 'unchanged', dialogs: { timer: false, confirmation: false } },
    { name: 'ending or continuing without a session does nothing', act: (c) => (c.focus.endFocus(), c.focus.continueFocus(), c.focus.discardTimedFocus()), to: 'unchanged', dialogs: { timer: false, confirmation: false } },
  ];

  it.each(rows)('$name', (row) => {
    const c = setup(row.from ? { focusSession: row.from, projects: [project('p1')] } : {});
    const before = c.storage.data().focusSession;
    const result = row.act(c);
    if ('returns' in row) expect(result).toBe(row.returns);
    const after = c.storage.data().focusSession;
    if (row.to === 'unchanged') expect(after).toBe(before);
    else expect(after?.status ?? 'none').toBe(row.to);
    const state = c.focus.getSnapshot();
    expect({ timer: state.showFocusTimer, confirmation: state.showFocusConfirmation }).toEqual(row.dialogs);
    expect(c.storage.data().events).toHaveLength(row.records ?? 0);
  });

  it('continuing keeps the first start, so the time between ending and continuing counts', () => {
    const c = setup();
    c.focus.openFocusEntry();
    c.time.advance(20 * MINUTE);
    c.focus.endFocus();
    c.time.advance(10 * MINUTE);
    c.focus.continueFocus();
    const session = c.storage.data().focusSession!;
    expect(session).toMatchObject({ status: 'running', startedAt: started });
    expect(session).not.toHaveProperty('endedAt');
    expect(focusElapsedMilliseconds(session, c.focus.ticker.getSnapshot())).toBe(30 * MINUTE);
  });

  it('starting links the given project, else the week priority project when it is active', () => {
    const priorities = [{ weekStart: '2026-03-02', title: 'Ship', completed: false, projectId: 'p1' }];
    const byCard = setup({ projects: [project('p1'), project('p2')], priorities });
    byCard.focus.openFocusEntry('p2');
    expect(byCard.storage.data().focusSession).toEqual({ status: 'running', startedAt: started, projectId: 'p2' });

    const byTopBar = setup({ projects: [project('p1')], priorities });
    byTopBar.focus.openFocusEntry();
    expect(byTopBar.storage.data().focusSession?.projectId).toBe('p1');

    const archived = setup({ projects: [project('p1', true)], priorities });
    archived.focus.openFocusEntry();
    expect(archived.storage.data().focusSession).toEqual({ status: 'running', startedAt: started });
  });
});

describe('FocusController: saved records', () => {
  it('a timer from 23:50 to 00:20 saves a 30-minute record on the first day and moves the anchor there', () => {
    const c = setup({}, { at: local(2026, 3, 4, 23, 50) });
    c.focus.openFocusEntry();
    c.time.advance(30 * MINUTE);
    c.focus.endFocus();
    const session = c.storage.data().focusSession as Extract<FocusSession, { status: 'pending' }>;
    expect(c.focus.saveTimedFocus({ title: 'Deep focus', startedAt: session.startedAt, endedAt: session.endedAt, durationMinutes: 30 })).toBe(true);
    const [record] = c.storage.data().events;
    expect(record).toMatchObject({ date: '2026-03-04', start: '23:50', duration: 30, type: 'focus', note: '30 minutes of deep focus' });
    expect(c.storage.data().focusSession).toBeUndefined();
    expect(c.setAnchor).toHaveBeenCalledWith(local(2026, 3, 4, 12, 0));
  });

  it('a 20-second timer saves one minute, with the singular note', () => {
    const c = setup({}, { at: local(2026, 3, 4, 9, 0, 30) });
    c.focus.openFocusEntry();
    c.time.advance(20_000);
    c.focus.endFocus();
    const session = c.storage.data().focusSession as Extract<FocusSession, { status: 'pending' }>;
    c.focus.saveTimedFocus({ title: 'Deep focus', startedAt: session.startedAt, endedAt: session.endedAt, durationMinutes: 1 });
    expect(c.storage.data().events[0]).toMatchObject({ start: '09:00', duration: 1, note: '1 minute of deep focus' });
  });

  it('ending titles the session with the default title', () => {
    const c = setup({ focusSession: runningSession });
    c.focus.endFocus();
    expect(c.storage.data().focusSession).toMatchObject({ status: 'pending', title: 'Deep focus' });
  });

  it('a logged focus is stored with a new id, closes the form and moves the anchor to noon of its date', () => {
    const c = setup();
    c.focus.openFocusDraft();
    const record: LoggedFocus = { title: ' Reading ', date: '2026-02-27', start: '14:00', duration: 50, type: 'focus', note: '50 minutes of deep focus' };
    expect(c.focus.saveLoggedFocus(record)).toBe(true);
    expect(c.storage.data().events).toEqual([{ ...record, title: 'Reading', id: 'id-1' }]);
    expect(c.focus.getSnapshot().showFocus).toBe(false);
    expect(c.setAnchor).toHaveBeenCalledWith(local(2026, 2, 27, 12, 0));
  });

  it.each([
    ['under 15 minutes', 14],
    ['pasted digits that read as Infinity', Number('9'.repeat(400))],
    ['a number past the safe integers', 2 ** 53],
  ])('a logged focus of %s is refused', (_name, duration) => {
    const c = setup();
    c.focus.openFocusDraft();
    expect(c.focus.saveLoggedFocus({ title: 'x', date: '2026-03-04', start: '10:00', duration, type: 'focus', note: '' })).toBe(false);
    expect(c.storage.actions).toEqual([]);
    expect(c.focus.getSnapshot().showFocus).toBe(true);
  });
});

describe('FocusController: clock and opening by itself', () => {
  it('ticks every second only while a session runs', () => {
    const c = setup();
    expect(c.time.running()).toBe(0);
    c.focus.openFocusEntry();
    expect(c.time.running()).toBe(1);
    c.time.advance(3_500);
    expect(c.focus.ticker.getSnapshot()).toBe(local(2026, 3, 4, 9, 0, 3).getTime());
    c.focus.endFocus();
    expect(c.time.running()).toBe(0);
    c.focus.continueFocus();
    expect(c.time.running()).toBe(1);
    c.focus.dispose();
    expect(c.time.running()).toBe(0);
  });

  it('the elapsed time passes 59:59 to 1:00:00 on the ticks', () => {
    const c = setup();
    c.focus.openFocusEntry();
    c.time.advance(59 * MINUTE + 59_000);
    const session = c.storage.data().focusSession;
    expect(focusElapsedMilliseconds(session, c.focus.ticker.getSnapshot())).toBe(3_599_000);
    c.time.advance(1_000);
    expect(focusElapsedMilliseconds(session, c.focus.ticker.getSnapshot())).toBe(3_600_000);
  });

  it('a pending session opens the confirmation once the data has loaded, and again each time it becomes pending', () => {
    const c = setup({ focusSession: pendingSession }, { loaded: false });
    expect(c.focus.getSnapshot().showFocusConfirmation).toBe(false);
    c.storage.replace({ loaded: true });
    expect(c.focus.getSnapshot().showFocusConfirmation).toBe(true);
    c.focus.closeFocusConfirmation();
    c.storage.replace({ data: { ...c.storage.data(), profileName: 'Other' } });
    expect(c.focus.getSnapshot().showFocusConfirmation).toBe(false);

    c.focus.continueFocus();
    expect(c.time.running()).toBe(1);
    // A backup taken while the timer ran arrives settled at the backup's time.
    c.storage.replace({ data: settleRunningFocus(c.storage.data(), local(2026, 3, 4, 10, 0)) });
    expect(c.storage.data().focusSession).toMatchObject({ status: 'pending', endedAt: local(2026, 3, 4, 10, 0).toISOString() });
    expect(c.focus.getSnapshot()).toMatchObject({ showFocusTimer: false, showFocusConfirmation: true });
    expect(c.time.running()).toBe(0);
  });

  it('a session running at load starts the clock', () => {
    const c = setup({ focusSession: runningSession }, { loaded: false, at: local(2026, 3, 4, 11, 0) });
    c.storage.replace({ loaded: true });
    expect(c.time.running()).toBe(1);
    expect(focusElapsedMilliseconds(runningSession, c.focus.ticker.getSnapshot())).toBe(2 * 60 * MINUTE);
  });

  it('resetTaskSurface closes every focus dialog and changes no data', () => {
    const c = setup({ focusSession: pendingSession });
    c.focus.openFocusDraft();
    const data = c.storage.data();
    c.focus.resetTaskSurface();
    expect(c.focus.getSnapshot()).toEqual({ showFocus: false, showFocusTimer: false, showFocusConfirmation: false });
    expect(c.storage.data()).toBe(data);
  });
});
