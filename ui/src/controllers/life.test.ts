import { describe, expect, it } from 'vitest';
import { defaultAppData, type AppData, type CalendarEvent } from '@core/records';
import { reduceAppData, type ScheduleAction } from '@core/reducer';
import type { StorageClient } from '../storage';
import type { DesktopNotice } from '../host/notifications';
import { createLifeController } from './life';

const local = (h: number, mi: number) => new Date(2026, 4, 12, h, mi);

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'start'>): CalendarEvent {
  return { date: '2026-05-12', duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

const EVENTS = [event({ id: 'walk', start: '15:00', title: 'Walk' }), event({ id: 'dinner', start: '19:00', title: 'Dinner', type: 'life' })];

// The real reducer behind a minimal storage client, a clock the test moves
// and the interval driven by hand.
function setup(data: Partial<AppData>, start: Date) {
  let state = { data: { ...defaultAppData('A'), events: EVENTS, ...data }, loaded: true };
  const listeners = new Set<() => void>();
  const actions: ScheduleAction[] = [];
  const storage: Pick<StorageClient, 'getSnapshot' | 'subscribe' | 'dispatch'> = {
    getSnapshot: () => state as unknown as ReturnType<StorageClient['getSnapshot']>,
    subscribe: (l) => (listeners.add(l), () => listeners.delete(l)),
    dispatch(action) {
      actions.push(action);
      state = { ...state, data: reduceAppData(state.data, action) };
      [...listeners].forEach((l) => l());
    },
  };
  let now = start.getTime();
  let tick: () => void = () => {};
  const sent: DesktopNotice[] = [];
  const ended: string[] = [];
  const life = createLifeController({
    storage,
    clock: { now: () => now },
    translate: (key, values) => `${key} ${JSON.stringify(values ?? {})}`,
    notify: (notice) => sent.push(notice),
    endFocusAt: (endedAt) => {
      ended.push(endedAt);
      storage.dispatch({ type: 'focus.end', endedAt, title: 'Focus' });
    },
    timers: { setInterval: (callback) => ((tick = callback), 1), clearInterval: () => {} },
  });
  return {
    life,
    sent,
    ended,
    actions,
    data: () => state.data,
    at(date: Date) {
      now = date.getTime();
      tick();
    },
  };
}

const running = (h: number, mi: number): Partial<AppData> => ({ focusSession: { status: 'running', startedAt: local(h, mi).toISOString() } });

describe('the focus boundary while the page runs', () => {
  it('notifies once at the boundary; "Stop" ends the focus at the boundary, not at the click', () => {
    const s = setup(running(14, 20), local(14, 30));
    expect(s.life.getSnapshot().boundary?.occurrence.id).toBe('walk');
    expect(s.life.getSnapshot().notice).toBeNull();
    s.at(local(15, 0));
    expect(s.life.getSnapshot().notice).toMatchObject({ title: 'Walk', time: '15:00' });
    s.at(local(15, 3));
    expect(s.sent.map((n) => n.id)).toEqual(['focus-boundary']);
    expect(s.sent[0]!.weekDate).toBe('2026-05-12');
    s.life.stopAtBoundary();
    expect(s.data().focusSession).toMatchObject({ status: 'pending', endedAt: local(15, 0).toISOString() });
    expect(s.life.getSnapshot().notice).toBeNull();
  });

  it('"Keep going" hides the notice and moves on to the next commitment', () => {
    const s = setup(running(14, 20), local(15, 1));
    expect(s.life.getSnapshot().notice?.title).toBe('Walk');
    s.life.keepGoing();
    expect(s.life.getSnapshot().notice).toBeNull();
    expect(s.life.getSnapshot().boundary?.occurrence.id).toBe('dinner');
    expect(s.data().focusSession?.status).toBe('running');
  });

  it.each([
    { mode: 'stop' as const, status: 'pending', notices: 0, ended: [local(15, 0).toISOString()] },
    { mode: 'nothing' as const, status: 'running', notices: 0, ended: [] },
  ])('"$mode" at the boundary, also when the app comes back after it', ({ mode, status, notices, ended }) => {
    const s = setup({ ...running(14, 20), lifeSettings: { atBoundary: mode, reminderMinutes: 0 } }, local(16, 10));
    expect(s.data().focusSession?.status).toBe(status);
    expect(s.ended).toEqual(ended);
    expect(s.sent).toHaveLength(notices);
    expect(s.life.getSnapshot().notice).toBeNull();
  });
});

describe('reminders while the page runs', () => {
  it('reminds once before a commitment and remembers it in the document', () => {
    const s = setup({ lifeSettings: { atBoundary: 'notify', reminderMinutes: 10 } }, local(14, 40));
    expect(s.sent).toEqual([]);
    s.at(local(14, 50));
    s.at(local(14, 51));
    expect(s.sent.map((n) => [n.title, n.weekDate])).toEqual([['Walk', '2026-05-12']]);
    expect(s.data().remindedOccurrences).toEqual(['walk@2026-05-12']);
    // A restart with the stored document reminds of nothing again.
    const again = setup(s.data(), local(14, 52));
    expect(again.sent).toEqual([]);
  });
});
