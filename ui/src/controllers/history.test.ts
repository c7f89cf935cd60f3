import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEnvelope, type DocumentEnvelope } from '@core/envelope';
import { emptyGuideState } from '@core/guide';
import { defaultAppData, type AppData, type CalendarEvent } from '@core/records';
import { HostError } from '../host/bridge';
import type { AnyStorageAdapter } from '../storage/adapter';
import { AUTOSAVE_DELAY_MS, createStorageClient, type StorageClient } from '../storage/storageClient';
import { createBlockMoveController } from './blockMoves';
import { createHistoryController } from './history';

const walk: CalendarEvent = { id: 'walk', date: '2026-05-05', start: '10:00', duration: 60, title: 'Walk', type: 'rest', note: '' };
const yoga: CalendarEvent = {
  id: 'yoga',
  date: '2026-05-04',
  start: '07:00',
  duration: 45,
  title: 'Yoga',
  type: 'health',
  note: '',
  recurrence: { frequency: 'weekly' },
};

// One stored document under the host's revision rule.
function fakeAdapter(document: DocumentEnvelope) {
  const disk = { stored: document, restoreWith: null as DocumentEnvelope | null };
  const adapter = {
    load: async () => ({ directory: '/data', document: disk.stored }),
    loadLegacy: async () => ({ appData: null, guideState: null, languagePreference: 'system' as const }),
    save: vi.fn(async (envelope: DocumentEnvelope, expected: string | null, force = false) => {
      if (!force && disk.stored.revision !== expected) throw new HostError('REVISION_CONFLICT', 'REVISION_CONFLICT');
      disk.stored = envelope;
    }),
    export: async () => true,
    chooseRestore: async () => disk.restoreWith,
    replace: async (envelope: DocumentEnvelope) => void (disk.stored = envelope),
    writeLegacyLanguage: async () => {},
    clearLegacyAppData: async () => {},
    clearLegacyGuideState: async () => {},
    clearLegacyLanguage: async () => {},
    deleteDocument: async () => {},
  } as unknown as AnyStorageAdapter;
  return { adapter, disk };
}

function appData(events: CalendarEvent[]): AppData {
  return { ...defaultAppData('Ada'), events };
}

let storage: StorageClient;
let disk: ReturnType<typeof fakeAdapter>['disk'];

async function settle() {
  await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS + 10);
  await storage.flush();
}

beforeEach(async () => {
  vi.useFakeTimers();
  const original = createEnvelope({ appData: appData([walk, yoga]), guideState: emptyGuideState(), languagePreference: 'en' }, 'primary');
  const fake = fakeAdapter(original);
  disk = fake.disk;
  storage = createStorageClient({
    adapter: fake.adapter,
    applyLanguage: async () => 'en',
    defaultProfileName: () => 'Ada',
    readSystemLocale: () => 'en',
    unloadTarget: null,
  });
  await storage.ready;
});

afterEach(() => {
  storage.dispose();
  vi.useRealTimers();
});

describe('history controller over the storage client', () => {
  it('undoes a create, a move and a delete, each saved with the revision before it', async () => {
    const history = createHistoryController(storage);
    const saved = () => JSON.stringify(disk.stored.data.appData);
    const original = saved();
    history.dispatch({ type: 'calendar.create', event: { ...walk, id: 'tea', title: 'Tea' } });
    await settle();
    history.dispatch({ type: 'calendar.update', event: { ...walk, date: '2026-05-06', start: '14:30' } });
    await settle();
    const afterMove = saved();
    history.dispatch({ type: 'calendar.delete', eventId: 'walk' });
    await settle();
    expect(history.getSnapshot().deleted?.title).toBe('Walk');

    expect(history.undo()).toBe(true);
    await settle();
    expect(saved()).toBe(afterMove);
    expect(history.undo()).toBe(true);
    expect(history.undo()).toBe(true);
    await settle();
    expect(saved()).toBe(original);
    expect(history.undo()).toBe(false);
    expect(storage.getSnapshot().saveState).toBe('saved');

    expect(history.redo()).toBe(true);
    await settle();
    expect(disk.stored.data.appData.events.map((e) => e.id)).toEqual(['walk', 'yoga', 'tea']);
    expect(history.getSnapshot()).toMatchObject({ canUndo: true, canRedo: true });
  });

  it('a notice names only deletions', () => {
    const history = createHistoryController(storage);
    history.dispatch({ type: 'calendar.update', event: { ...walk, duration: 90 } });
    expect(history.getSnapshot().deleted).toBeUndefined();
    history.dispatch({
      type: 'recurrence.apply',
      command: { seriesId: 'yoga', occurrenceDate: '2026-05-11', scope: 'single', change: { kind: 'delete' } },
      generatedId: 'g',
    });
    expect(history.getSnapshot().deleted?.title).toBe('Yoga');
    history.dismissNotice();
    expect(history.getSnapshot().deleted).toBeUndefined();
    expect(history.getSnapshot().canUndo).toBe(true);
  });

  it('a restore from a backup clears what could be undone', async () => {
    const history = createHistoryController(storage);
    history.dispatch({ type: 'calendar.delete', eventId: 'walk' });
    await settle();
    disk.restoreWith = createEnvelope({ appData: appData([]), guideState: emptyGuideState(), languagePreference: 'en' }, 'backup');
    expect(await storage.restoreData(async () => true)).toBe(true);
    expect(history.getSnapshot()).toEqual({ canUndo: false, canRedo: false });
    expect(history.undo()).toBe(false);
    expect(storage.getSnapshot().data.events).toEqual([]);
  });

  it('a whole-document replacement is one step, and clear forgets every step', () => {
    const history = createHistoryController(storage);
    const before = storage.getSnapshot().data;
    history.replaceAppData((current) => ({ ...current, events: [...current.events, { ...walk, id: 'a' }, { ...walk, id: 'b' }] }));
    expect(storage.getSnapshot().data.events).toHaveLength(4);
    history.undo();
    expect(storage.getSnapshot().data).toBe(before);
    history.redo();
    history.clear();
    expect(history.undo()).toBe(false);
    expect(storage.getSnapshot().data.events).toHaveLength(4);
  });

  it('the focus timer is not a step', () => {
    const history = createHistoryController(storage);
    history.dispatch({ type: 'focus.start', startedAt: '2026-05-05T08:00:00.000Z' });
    expect(history.getSnapshot().canUndo).toBe(false);
    expect(storage.getSnapshot().data.focusSession?.status).toBe('running');
  });
});

describe('block moves', () => {
  it('moves a one-off event in one step, keeping its id and every other field', () => {
    const history = createHistoryController(storage);
    const moves = createBlockMoveController({ dispatch: history.dispatch, getEvents: () => storage.getSnapshot().data.events });
    const occurrence = { ...walk, sourceId: 'walk', occurrenceDate: walk.date, isRecurring: false };
    expect(moves.moveOccurrence(occurrence, { date: '2026-05-06', start: '14:30', duration: 60 })).toBe(true);
    expect(storage.getSnapshot().data.events[0]).toEqual({ ...walk, date: '2026-05-06', start: '14:30' });
    expect(moves.getSnapshot().moved?.place.start).toBe('14:30');
    history.undo();
    expect(storage.getSnapshot().data.events[0]).toEqual(walk);
  });

  it('asks about a series occurrence and, for this one only, detaches it as the editor would', () => {
    const history = createHistoryController(storage);
    const moves = createBlockMoveController({
      dispatch: history.dispatch,
      getEvents: () => storage.getSnapshot().data.events,
      newId: () => 'detached',
    });
    const occurrence = { ...yoga, id: 'yoga@2026-05-11', date: '2026-05-11', sourceId: 'yoga', occurrenceDate: '2026-05-11', isRecurring: true };
    delete (occurrence as Partial<typeof occurrence>).recurrence;
    const before = storage.getSnapshot().data;
    moves.moveOccurrence(occurrence, { date: '2026-05-12', start: '08:00', duration: 45 });
    expect(storage.getSnapshot().data).toBe(before);
    expect(moves.getSnapshot().pending).toBeDefined();
    moves.cancelScope();
    expect(moves.getSnapshot().pending).toBeUndefined();
    expect(storage.getSnapshot().data).toBe(before);

    moves.moveOccurrence(occurrence, { date: '2026-05-12', start: '08:00', duration: 45 });
    moves.applyScope('single');
    const events = storage.getSnapshot().data.events;
    expect(events.find((e) => e.id === 'yoga')).toEqual({ ...yoga, recurrence: { frequency: 'weekly', excludedDates: ['2026-05-11'] } });
    expect(events.find((e) => e.id === 'detached')).toMatchObject({
      date: '2026-05-12',
      start: '08:00',
      duration: 45,
      title: 'Yoga',
      recurrenceSourceId: 'yoga',
      recurrenceOriginalDate: '2026-05-11',
    });
    expect(events.find((e) => e.id === 'detached')?.recurrence).toBeUndefined();
    history.undo();
    expect(storage.getSnapshot().data).toBe(before);
  });
});
