import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CompleteData, DocumentEnvelope } from '@core/envelope';
import { EnvelopeError, createEnvelope } from '@core/envelope';
import { GETTING_STARTED_GUIDE, emptyGuideState, ensureGuideRun } from '@core/guide';
import type { AppData, LanguagePreference } from '@core/records';
import { defaultAppData } from '@core/records';
import { HostError } from '../host/bridge';
import type { AnyStorageAdapter, DirectorySelection, LegacyValues } from './adapter';
import { installExitFlush, type ExitHookHost } from './exitFlush';
import type { LanguageCode, StorageClient } from './storageClient';
import { AUTOSAVE_DELAY_MS, OLD_PRIMARY_FILE_KEPT, createStorageClient } from './storageClient';
import { START_VIEW_DELAY_MS } from './startViewKeeper';
import { START_VIEW_MIN_EVENTS, cutStartView, weekStartOf, type StartView } from '@core/startView';

// The host's refusal of a stale revision, as the bridge delivers it.
const conflict = () => new HostError('REVISION_CONFLICT', 'REVISION_CONFLICT');

interface SaveCall {
  envelope: DocumentEnvelope;
  expectedRevision: string | null;
  force: boolean;
}

function completeData(overrides: Partial<AppData> = {}, languagePreference: LanguagePreference = 'en'): CompleteData {
  return {
    appData: { ...defaultAppData('Ada'), ...overrides },
    guideState: ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, true),
    languagePreference,
  };
}

const noLegacy: LegacyValues = { appData: null, guideState: null, languagePreference: 'system' };

/**
 * An adapter over one stored document that keeps the host's revision rule:
 * an unforced save must name the stored revision (null when nothing is stored).
 */
function fakeAdapter(options: { document?: DocumentEnvelope | null; legacy?: LegacyValues; directories?: boolean } = {}) {
  const state = {
    stored: options.document ?? null,
    saves: [] as SaveCall[],
    /** Thrown by the next save before the revision rule is looked at. */
    failNextSave: null as unknown,
    /** When set, each save waits for this gate before it completes. */
    gate: null as Promise<void> | null,
    running: 0,
    maxRunning: 0,
  };
  const adapter = {
    load: vi.fn(async () => ({ directory: '/data', document: state.stored })),
    loadLegacy: vi.fn(async () => options.legacy ?? noLegacy),
    save: vi.fn(async (envelope: DocumentEnvelope, expectedRevision: string | null, force = false) => {
      state.saves.push({ envelope, expectedRevision, force });
      state.running += 1;
      state.maxRunning = Math.max(state.maxRunning, state.running);
      try {
        if (state.gate) await state.gate;
        if (state.failNextSave !== null) {
          const failure = state.failNextSave;
          state.failNextSave = null;
          throw failure;
        }
        if (!force && (state.stored?.revision ?? null) !== expectedRevision) throw conflict();
        state.stored = envelope;
      } finally {
        state.running -= 1;
      }
    }),
    export: vi.fn(async () => true),
    chooseRestore: vi.fn(async (): Promise<DocumentEnvelope | null> => null),
    replace: vi.fn(async (envelope: DocumentEnvelope) => {
      state.stored = envelope;
    }),
    writeLegacyLanguage: vi.fn(async (_preference: LanguagePreference) => {}),
    clearLegacyAppData: vi.fn(async () => {}),
    clearLegacyGuideState: vi.fn(async () => {}),
    clearLegacyLanguage: vi.fn(async () => {}),
    deleteDocument: vi.fn(async () => {
      state.stored = null;
    }),
  } satisfies AnyStorageAdapter;
  const directories = {
    selectDirectory: vi.fn(async (): Promise<DirectorySelection | null> => null),
    cancelDirectorySelection: vi.fn(async (_id: number) => {}),
    moveDirectory: vi.fn(async (_id: number, envelope: DocumentEnvelope, _replace: boolean) => {
      state.stored = envelope;
    }),
    activateDirectory: vi.fn(async (_id: number) => {}),
  };
  return { state, adapter: options.directories ? { ...adapter, ...directories } : adapter, directories };
}

type Fake = ReturnType<typeof fakeAdapter>;

let clients: StorageClient[] = [];

function start(fake: Fake, applyLanguage = vi.fn(async (p: LanguagePreference): Promise<LanguageCode> => (p === 'zh-CN' ? 'zh-CN' : 'en'))) {
  const client = createStorageClient({
    adapter: fake.adapter,
    applyLanguage,
    defaultProfileName: () => 'Guest',
    readSystemLocale: () => 'en',
    unloadTarget: null,
  });
  clients.push(client);
  return { client, applyLanguage };
}

const rename = (name: string) => ({ type: 'profile.rename', name }) as const;

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  for (const client of clients) client.dispose();
  clients = [];
  vi.useRealTimers();
});

describe('start-up load and autosave', () => {
  it('writes nothing after loading a document as it is, then once per burst of changes, 250 ms after the last', async () => {
    const stored = createEnvelope(completeData());
    const fake = fakeAdapter({ document: stored });
    const { client } = start(fake);
    await client.ready;
    expect(client.getSnapshot()).toMatchObject({ loaded: true, saveState: 'saved', storageDirectory: '/data' });
    await vi.advanceTimersByTimeAsync(10 * AUTOSAVE_DELAY_MS);
    expect(fake.state.saves).toHaveLength(0);

    client.dispatch(rename('A'));
    await vi.advanceTimersByTimeAsync(100);
    client.dispatch(rename('B'));
    await vi.advanceTimersByTimeAsync(100);
    client.dispatch(rename('C'));
    expect(client.getSnapshot().saveState).toBe('loading');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS - 1);
    expect(fake.state.saves).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(fake.state.saves).toHaveLength(1);
    expect(fake.state.saves[0]!.envelope.data.appData.profileName).toBe('C');
    expect(fake.state.saves[0]!.expectedRevision).toBe(stored.revision);
    expect(client.getSnapshot().saveState).toBe('saved');
    const firstRevision = fake.state.saves[0]!.envelope.revision;
    expect(firstRevision).not.toBe(stored.revision);

    client.dispatch(rename('D'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves).toHaveLength(2);
    expect(fake.state.saves[1]!.expectedRevision).toBe(firstRevision);
  });

  it.each([
    ['a stored document as it is', { document: createEnvelope(completeData()) }, false],
    [
      'a stored document whose guide state the start completes',
      { document: createEnvelope({ ...completeData(), guideState: emptyGuideState() }) },
      true,
    ],
    ['legacy data of an earlier version', { legacy: { ...noLegacy, appData: defaultAppData('Old') } }, true],
    ['nothing stored: new data', {}, true],
  ] as const)('start-up with %s: written 250 ms after loading = %s', async (_name, options, writes) => {
    const fake = fakeAdapter(options);
    const { client } = start(fake);
    await client.ready;
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves).toHaveLength(writes ? 1 : 0);
    if (writes) {
      expect(fake.state.saves[0]!.expectedRevision).toBe('document' in options ? options.document.revision : null);
      expect(fake.state.saves[0]!.envelope.data).toEqual(client.getSnapshot().completeData);
    }
    expect(client.getSnapshot().saveState).toBe('saved');
  });

  it('keeps only the three known members of the loaded data and completes its guide state', async () => {
    const data = { ...completeData(), guideState: emptyGuideState(), extra: 1 } as CompleteData;
    const fake = fakeAdapter({ document: createEnvelope(data) });
    const { client, applyLanguage } = start(fake);
    await client.ready;
    const snapshot = client.getSnapshot();
    expect(Object.keys(snapshot.completeData).sort()).toEqual(['appData', 'guideState', 'languagePreference']);
    expect(snapshot.guideState.runs['getting-started']?.version).toBe(GETTING_STARTED_GUIDE.version);
    expect(snapshot.initialGuidePresentation).toBe('invite');
    expect(applyLanguage).toHaveBeenCalledWith('en');
  });

  it('migrates legacy data on a first start: written with expected revision null, legacy keys kept', async () => {
    const legacyAppData = { events: [], projects: [], priorities: [], profileName: 'Old' };
    const fake = fakeAdapter({ legacy: { appData: legacyAppData, guideState: null, languagePreference: 'zh-CN' } });
    const { client, applyLanguage } = start(fake);
    await client.ready;
    const snapshot = client.getSnapshot();
    expect(snapshot.data.profileName).toBe('Old');
    expect(snapshot.data.calendarDisplay).toEqual({ start: '08:00', end: '21:00' });
    expect(snapshot.languagePreference).toBe('zh-CN');
    expect(snapshot.initialGuidePresentation).toBe('invite');
    expect(applyLanguage).toHaveBeenCalledWith('zh-CN');

    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves).toHaveLength(1);
    expect(fake.state.saves[0]!.expectedRevision).toBeNull();
    expect(fake.state.saves[0]!.envelope.data.appData.profileName).toBe('Old');
    expect(fake.adapter.clearLegacyAppData).not.toHaveBeenCalled();
    expect(fake.adapter.clearLegacyGuideState).not.toHaveBeenCalled();
  });

  it('starts a new user with default data and the welcome', async () => {
    const fake = fakeAdapter();
    const { client } = start(fake);
    await client.ready;
    expect(client.getSnapshot()).toMatchObject({ initialGuidePresentation: 'welcome', languagePreference: 'system' });
    expect(client.getSnapshot().data).toEqual(defaultAppData('Guest'));
  });

  it.each([
    ['a host read error', { load: 'load', failure: '数据文件不是有效的 JSON: expected value' }, '数据文件不是有效的 JSON: expected value'],
    ['a newer format', { load: 'load', failure: new EnvelopeError('newer-version') }, 'newer-version'],
    ['an unreadable legacy store', { load: 'loadLegacy', failure: 'store unavailable' }, 'store unavailable'],
    ['legacy data the next start would reject', { legacy: { appData: { events: 'x' } } }, 'invalid-document'],
    ['a legacy guide state the next start would reject', { legacy: { guideState: { runs: [] } } }, 'invalid-document'],
  ] as const)('after a failed load (%s) nothing is ever written', async (_name, setup, message) => {
    const fake = fakeAdapter(
      'legacy' in setup ? { legacy: { ...noLegacy, appData: null, guideState: null, ...setup.legacy } } : {},
    );
    if ('load' in setup) fake.adapter[setup.load].mockRejectedValueOnce(setup.failure);
    const { client } = start(fake);
    await client.ready;
    expect(client.getSnapshot()).toMatchObject({ loaded: true, saveState: 'error', storageError: message });

    client.dispatch(rename('changed'));
    client.setGuideState(emptyGuideState());
    await client.updateLanguage('zh-CN');
    await vi.advanceTimersByTimeAsync(10 * AUTOSAVE_DELAY_MS);
    await expect(client.retrySave()).rejects.toThrow('storage-unavailable');
    await expect(client.forceSave()).rejects.toThrow('storage-unavailable');
    await client.flush();
    expect(fake.adapter.save).not.toHaveBeenCalled();
    expect(client.getSnapshot().saveState).toBe('error');
  });
});

describe('save failures', () => {
  async function loadedClient() {
    const fake = fakeAdapter({ document: createEnvelope(completeData()) });
    const { client } = start(fake);
    await client.ready;
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().saveState).toBe('saved');
    return { fake, client };
  }

  it('reports a file changed elsewhere that cannot be merged as a conflict until a forced save writes over it', async () => {
    const { fake, client } = await loadedClient();
    const foreign = createEnvelope(completeData({ profileName: 'Elsewhere' }));
    fake.state.stored = foreign;
    // Written by a newer version: nothing to merge it with.
    fake.adapter.load.mockRejectedValue(new EnvelopeError('newer-version'));

    client.dispatch(rename('Mine'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot()).toMatchObject({ saveState: 'error', saveConflict: true });
    client.dispatch(rename('Mine again'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot()).toMatchObject({ saveState: 'error', saveConflict: true });
    expect(fake.state.stored).toBe(foreign);

    await client.forceSave();
    expect(fake.state.saves.at(-1)!.force).toBe(true);
    expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', saveConflict: false });
    expect(fake.state.stored!.data.appData.profileName).toBe('Mine again');

    // Later saves expect the revision the forced save wrote.
    client.dispatch(rename('After'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().saveState).toBe('saved');
  });

  it('retries a failed save with the same expected revision and the current data', async () => {
    const { fake, client } = await loadedClient();
    const onDisk = fake.state.stored!.revision;
    fake.state.failNextSave = '无法写入临时数据文件: No space left on device';
    client.dispatch(rename('Full'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot()).toMatchObject({ saveState: 'error', saveConflict: false });

    client.dispatch(rename('Retry me'));
    await vi.advanceTimersByTimeAsync(0);
    fake.state.failNextSave = null;
    await client.retrySave();
    const retry = fake.state.saves.at(-1)!;
    expect(retry).toMatchObject({ expectedRevision: onDisk, force: false });
    expect(retry.envelope.data.appData.profileName).toBe('Retry me');
    expect(client.getSnapshot().saveState).toBe('saved');
    // The retry replaced the pending autosave.
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves.at(-1)).toBe(retry);
  });

  it('passes the failure to whoever awaits the save', async () => {
    const { fake, client } = await loadedClient();
    const failure = conflict();
    fake.state.failNextSave = failure;
    fake.adapter.load.mockRejectedValue(new EnvelopeError('invalid-document'));
    await expect(client.retrySave()).rejects.toBe(failure);
    expect(client.getSnapshot().saveConflict).toBe(true);
  });
});

describe('the save queue', () => {
  it('runs saves one at a time and reads the expected revision when each one starts', async () => {
    const fake = fakeAdapter();
    const { client } = start(fake);
    await client.ready;
    let open!: () => void;
    fake.state.gate = new Promise((resolve) => (open = resolve));

    const first = client.retrySave();
    client.dispatch(rename('During'));
    const second = client.forceSave();
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.state.saves).toHaveLength(1);

    fake.state.gate = null;
    open();
    await Promise.all([first, second]);
    expect(fake.state.maxRunning).toBe(1);
    expect(fake.state.saves[1]!.expectedRevision).toBe(fake.state.saves[0]!.envelope.revision);
  });

  it('does not call the data saved while a newer change is still waiting', async () => {
    const fake = fakeAdapter();
    const { client } = start(fake);
    await client.ready;
    let open!: () => void;
    fake.state.gate = new Promise((resolve) => (open = resolve));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    client.dispatch(rename('While saving'));
    fake.state.gate = null;
    open();
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.state.saves).toHaveLength(1);
    expect(client.getSnapshot().saveState).toBe('loading');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.stored!.data.appData.profileName).toBe('While saving');
    expect(client.getSnapshot().saveState).toBe('saved');
  });
});

describe('flush and closing the window', () => {
  it('writes a change made a moment before closing, without waiting for the timer', async () => {
    const fake = fakeAdapter({ document: createEnvelope(completeData()) });
    const { client } = start(fake);
    await client.ready;
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);

    const host: ExitHookHost = {};
    const uninstall = installExitFlush(client, host);
    client.dispatch(rename('Last second'));
    await host.__wendmoorBeforeExit!();
    expect(fake.state.stored!.data.appData.profileName).toBe('Last second');
    expect(client.getSnapshot().saveState).toBe('saved');
    const saves = fake.state.saves.length;
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves).toHaveLength(saves);

    uninstall();
    expect(host.__wendmoorBeforeExit).toBeUndefined();
  });

  it('tries a failed save once more before exit, but never data that did not load', async () => {
    const fake = fakeAdapter({ document: createEnvelope(completeData()) });
    const { client } = start(fake);
    await client.ready;
    fake.state.failNextSave = '无法写入临时数据文件: No space left on device';
    client.dispatch(rename('Unsaved'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().saveState).toBe('error');
    const host: ExitHookHost = {};
    installExitFlush(client, host);
    await host.__wendmoorBeforeExit!();
    expect(fake.state.stored!.data.appData.profileName).toBe('Unsaved');

    const broken = fakeAdapter();
    broken.adapter.load.mockRejectedValueOnce('newer-version');
    const second = start(broken).client;
    await second.ready;
    installExitFlush(second, host);
    await host.__wendmoorBeforeExit!();
    expect(broken.adapter.save).not.toHaveBeenCalled();
  });

  it('waits for a save already running and never rejects', async () => {
    const fake = fakeAdapter();
    const { client } = start(fake);
    await client.ready;
    let open!: () => void;
    fake.state.gate = new Promise((resolve) => (open = resolve));
    fake.state.failNextSave = 'disk gone';
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    let flushed = false;
    const flushing = client.flush().then(() => (flushed = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(flushed).toBe(false);
    open();
    await flushing;
    expect(client.getSnapshot().saveState).toBe('error');
  });
});

describe('installing data already on disk', () => {
  it('adopts a document without an extra save and saves the next change against its revision', async () => {
    const fake = fakeAdapter();
    const { client, applyLanguage } = start(fake);
    await client.ready;
    client.dispatch(rename('Pending'));

    const adopted = createEnvelope(completeData({ profileName: 'Adopted' }, 'zh-CN'));
    fake.state.stored = adopted;
    await client.adoptDocument(adopted);
    expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', saveConflict: false, storageError: '' });
    expect(client.getSnapshot().data.profileName).toBe('Adopted');
    expect(applyLanguage).toHaveBeenLastCalledWith('zh-CN');
    expect(fake.adapter.writeLegacyLanguage).toHaveBeenCalledWith('zh-CN');
    await vi.advanceTimersByTimeAsync(10 * AUTOSAVE_DELAY_MS);
    expect(fake.adapter.save).not.toHaveBeenCalled();

    client.dispatch(rename('Edited'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves).toHaveLength(1);
    expect(fake.state.saves[0]!.expectedRevision).toBe(adopted.revision);
    expect(client.getSnapshot().saveState).toBe('saved');
  });

  it('ends a storage error through adoption', async () => {
    const fake = fakeAdapter();
    fake.adapter.load.mockRejectedValueOnce('无法读取数据文件: Permission denied');
    const { client } = start(fake);
    await client.ready;
    const adopted = createEnvelope(completeData({ profileName: 'Rescued' }));
    await client.adoptDocument(adopted);
    expect(client.getSnapshot()).toMatchObject({ storageError: '', saveState: 'saved' });
    client.dispatch(rename('Working again'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves[0]!.expectedRevision).toBe(adopted.revision);
  });

  it('reset deletes everything, applies the system language and writes nothing until the next change', async () => {
    const fake = fakeAdapter({ document: createEnvelope(completeData({ profileName: 'Gone' }, 'zh-CN')) });
    const { client, applyLanguage } = start(fake);
    await client.ready;
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    const saves = fake.state.saves.length;
    client.dispatch(rename('Pending'));

    await client.reset();
    expect(fake.adapter.deleteDocument).toHaveBeenCalledOnce();
    expect(fake.adapter.clearLegacyAppData).toHaveBeenCalledOnce();
    expect(fake.adapter.clearLegacyGuideState).toHaveBeenCalledOnce();
    expect(fake.adapter.clearLegacyLanguage).toHaveBeenCalledOnce();
    expect(applyLanguage).toHaveBeenLastCalledWith('system');
    expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', languagePreference: 'system' });
    expect(client.getSnapshot().data).toEqual(defaultAppData('Guest'));
    await vi.advanceTimersByTimeAsync(10 * AUTOSAVE_DELAY_MS);
    expect(fake.state.saves).toHaveLength(saves);
    expect(fake.state.stored).toBeNull();

    client.dispatch(rename('Fresh'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves.at(-1)!.expectedRevision).toBeNull();
    expect(client.getSnapshot().saveState).toBe('saved');
  });

  it('restores a backup: flushes first, settles a running timer, replaces, adopts', async () => {
    const fake = fakeAdapter({ document: createEnvelope(completeData()) });
    const { client } = start(fake);
    await client.ready;
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    client.dispatch(rename('Before restore'));

    const backup = createEnvelope(
      completeData({ focusSession: { status: 'running', startedAt: '2026-03-02T09:00:00.000Z' } }),
      'backup',
      { now: new Date('2026-03-02T09:40:00.000Z') },
    );
    fake.adapter.chooseRestore.mockImplementationOnce(async () => {
      // The data being replaced reached the disk before the chooser opened.
      expect(fake.state.stored!.data.appData.profileName).toBe('Before restore');
      return backup;
    });
    const confirm = vi.fn(() => true);
    expect(await client.restoreData(confirm)).toBe(true);
    expect(confirm).toHaveBeenCalledWith(expect.objectContaining({ events: 0, savedAt: backup.savedAt }));
    const written = fake.adapter.replace.mock.calls[0]![0];
    expect(written.documentType).toBe('primary');
    expect(written.revision).not.toBe(backup.revision);
    expect(written.data.appData.focusSession).toEqual({
      status: 'pending',
      startedAt: '2026-03-02T09:00:00.000Z',
      endedAt: '2026-03-02T09:40:00.000Z',
    });
    expect(client.getSnapshot().data.focusSession?.status).toBe('pending');
    const saves = fake.state.saves.length;
    await vi.advanceTimersByTimeAsync(10 * AUTOSAVE_DELAY_MS);
    expect(fake.state.saves).toHaveLength(saves);
  });

  it('changes nothing when a restore is cancelled at the confirmation', async () => {
    const fake = fakeAdapter();
    const { client } = start(fake);
    await client.ready;
    fake.adapter.chooseRestore.mockResolvedValueOnce(createEnvelope(completeData(), 'backup'));
    expect(await client.restoreData(() => false)).toBe(false);
    expect(fake.adapter.replace).not.toHaveBeenCalled();
  });
});

describe('language switch', () => {
  it('keeps the switch and the autosaved preference when the legacy slot cannot be written', async () => {
    const fake = fakeAdapter({ document: createEnvelope(completeData()) });
    const { client } = start(fake);
    await client.ready;
    fake.adapter.writeLegacyLanguage.mockRejectedValueOnce('store write failed');
    expect(await client.updateLanguage('zh-CN')).toBe('zh-CN');
    expect(client.getSnapshot()).toMatchObject({ languageSaveFailed: true, languagePreference: 'zh-CN' });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.stored!.data.languagePreference).toBe('zh-CN');

    expect(await client.updateLanguage('en')).toBe('en');
    expect(client.getSnapshot().languageSaveFailed).toBe(false);
  });
});

describe('restore', () => {
  it('reports a restore whose language mirror failed as done, with the language-save failure shown', async () => {
    const fake = fakeAdapter({ document: createEnvelope(completeData()) });
    const { client } = start(fake);
    await client.ready;
    const backup = createEnvelope(completeData({ profileName: 'Restored' }, 'zh-CN'), 'backup');
    fake.adapter.chooseRestore.mockResolvedValueOnce(backup);
    fake.adapter.writeLegacyLanguage.mockRejectedValueOnce('store write failed');
    expect(await client.restoreData(() => true)).toBe(true);
    expect(client.getSnapshot()).toMatchObject({
      languageSaveFailed: true,
      languagePreference: 'zh-CN',
      saveState: 'saved',
    });
    expect(client.getSnapshot().data.profileName).toBe('Restored');
    expect(fake.state.stored!.documentType).toBe('primary');
  });
});

describe('changing the data folder', () => {
  async function withSelection(selection: DirectorySelection, loadFails = false) {
    const fake = fakeAdapter({ document: createEnvelope(completeData()), directories: true });
    if (loadFails) fake.adapter.load.mockRejectedValueOnce('newer-version');
    fake.directories.selectDirectory.mockResolvedValueOnce(selection);
    const { client } = start(fake);
    await client.ready;
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    return { fake, client };
  }

  it('moves the data into an empty folder and saves the next change against the moved revision', async () => {
    const { fake, client } = await withSelection({ selectionId: 1, directory: '/new', document: null });
    expect(client.getSnapshot().canChooseDirectory).toBe(true);
    expect(await client.changeDirectory(() => true, () => true)).toBe('created');
    expect(fake.directories.moveDirectory).toHaveBeenCalledWith(1, expect.anything(), false);
    expect(fake.directories.cancelDirectorySelection).not.toHaveBeenCalled();
    expect(client.getSnapshot().storageDirectory).toBe('/new');
    client.dispatch(rename('In the new folder'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().saveState).toBe('saved');
  });

  it('adopts the data found in the chosen folder', async () => {
    const found = createEnvelope(completeData({ profileName: 'Found' }));
    const { fake, client } = await withSelection({ selectionId: 2, directory: '/found', document: found });
    expect(await client.changeDirectory(() => true, () => true)).toBe('adopted');
    expect(fake.directories.activateDirectory).toHaveBeenCalledWith(2);
    expect(client.getSnapshot().data.profileName).toBe('Found');
    expect(client.getSnapshot().storageDirectory).toBe('/found');
  });

  it.each([
    ['the folder in use', { selectionId: 3, directory: '/data', document: null }, [true, true]],
    ['adoption and replacement declined', { selectionId: 3, directory: '/x', document: createEnvelope(completeData()) }, [false, false]],
  ] as const)('releases the selection when cancelled (%s)', async (_name, selection, [adopt, replace]) => {
    const { fake, client } = await withSelection(selection);
    expect(await client.changeDirectory(() => adopt, () => replace)).toBe('cancelled');
    expect(fake.directories.cancelDirectorySelection).toHaveBeenCalledWith(3);
    expect(fake.directories.moveDirectory).not.toHaveBeenCalled();
  });

  it('under a storage error never writes the placeholder data into a folder', async () => {
    const { fake, client } = await withSelection({ selectionId: 4, directory: '/empty', document: null }, true);
    await expect(client.changeDirectory(() => true, () => true)).rejects.toThrow('storage-unavailable');
    fake.directories.selectDirectory.mockResolvedValueOnce({
      selectionId: 5,
      directory: '/full',
      document: createEnvelope(completeData()),
    });
    const confirmReplace = vi.fn(() => true);
    expect(await client.changeDirectory(() => false, confirmReplace)).toBe('cancelled');
    expect(confirmReplace).not.toHaveBeenCalled();
    expect(fake.directories.moveDirectory).not.toHaveBeenCalled();
    expect(fake.directories.cancelDirectorySelection.mock.calls).toEqual([[4], [5]]);
  });

  it.each([
    ['an empty folder', null, 'moveDirectory'],
    ['a folder with data, adopted', createEnvelope(completeData({ profileName: 'Found' })), 'activateDirectory'],
  ] as const)(
    'finishes the switch to %s when only the old primary file could not be deleted',
    async (_name, document, operation) => {
      const { fake, client } = await withSelection({ selectionId: 6, directory: '/new', document });
      fake.directories[operation].mockImplementationOnce(async (_id: number, envelope?: DocumentEnvelope) => {
        if (envelope) fake.state.stored = envelope;
        throw new HostError('新位置已启用，但无法删除旧主数据文件: Permission denied (os error 13)', 'OLD_PRIMARY_KEPT');
      });
      await expect(client.changeDirectory(() => true, () => true)).rejects.toThrow(OLD_PRIMARY_FILE_KEPT);
      expect(client.getSnapshot().storageDirectory).toBe('/new');
      expect(fake.directories.cancelDirectorySelection).not.toHaveBeenCalled();
      if (document) fake.state.stored = document;
      // The next save names the revision now in the new folder: no false conflict.
      client.dispatch(rename('After the move'));
      await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
      expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', saveConflict: false });
    },
  );

  it('leaves the old folder in use when the move itself fails', async () => {
    const { fake, client } = await withSelection({ selectionId: 7, directory: '/new', document: null });
    fake.directories.moveDirectory.mockRejectedValueOnce('无法写入临时数据文件: No space left on device (os error 28)');
    await expect(client.changeDirectory(() => true, () => true)).rejects.toBe(
      '无法写入临时数据文件: No space left on device (os error 28)',
    );
    expect(client.getSnapshot().storageDirectory).toBe('/data');
  });

  it('answers "cancelled" without directory support', async () => {
    const fake = fakeAdapter();
    const { client } = start(fake);
    await client.ready;
    expect(client.getSnapshot().canChooseDirectory).toBe(false);
    expect(await client.changeDirectory(() => true, () => true)).toBe('cancelled');
  });
});

describe('leaving the page', () => {
  it('asks for confirmation exactly while the data is not saved', async () => {
    const target = new EventTarget();
    const fake = fakeAdapter();
    const client = createStorageClient({
      adapter: fake.adapter,
      applyLanguage: async () => 'en',
      defaultProfileName: () => 'Guest',
      readSystemLocale: () => 'en',
      unloadTarget: target,
    });
    clients.push(client);
    const leave = () => {
      const event = new Event('beforeunload', { cancelable: true });
      // Node's Event lacks the writable returnValue of a browser's BeforeUnloadEvent.
      Object.defineProperty(event, 'returnValue', { value: true, writable: true });
      target.dispatchEvent(event);
      if (event.defaultPrevented) expect((event as unknown as { returnValue: unknown }).returnValue).toBe('');
      return event.defaultPrevented;
    };
    expect(leave()).toBe(false);
    await client.ready;
    expect(leave()).toBe(true);
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(leave()).toBe(false);
    fake.state.failNextSave = 'disk full';
    client.dispatch(rename('x'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().saveState).toBe('error');
    expect(leave()).toBe(true);
  });
});

describe('store contract', () => {
  it('publishes a new snapshot on change and keeps it stable otherwise', async () => {
    const fake = fakeAdapter();
    const { client } = start(fake);
    await client.ready;
    const listener = vi.fn();
    const unsubscribe = client.subscribe(listener);
    const before = client.getSnapshot();
    expect(client.getSnapshot()).toBe(before);
    client.setGuideState((current) => current);
    client.dispatch({ type: 'calendar.delete', eventId: 'no-such-event' });
    expect(listener).not.toHaveBeenCalled();
    expect(client.getSnapshot()).toBe(before);
    client.dispatch(rename('Other'));
    expect(listener).toHaveBeenCalled();
    expect(client.getSnapshot()).not.toBe(before);
    expect(client.getSnapshot().data.profileName).toBe('Other');
    unsubscribe();
  });
});

describe('changes from another device', () => {
  const event = (id: string, title: string) =>
    ({ id, date: '2026-01-05', start: '09:00', duration: 60, title, type: 'life', note: '' }) as const;
  const withEvents = (...events: ReturnType<typeof event>[]) => createEnvelope(completeData({ events: [...events] }));
  const update = (e: ReturnType<typeof event>) => ({ type: 'calendar.update', event: e }) as const;
  const folderChanged = async (revision: string | null, conflictCopies: string[] = []) => {
    globalThis.__wendmoorFolderChanged!({ revision, conflictCopies });
    await vi.advanceTimersByTimeAsync(0);
  };
  let installed: StorageClient | null = null;
  const startWatched = async (fake: Fake) => {
    const client = createStorageClient({ adapter: fake.adapter, applyLanguage: async () => 'en', defaultProfileName: () => 'Guest', readSystemLocale: () => 'en', unloadTarget: null });
    installed = client;
    await client.ready;
    return client;
  };
  afterEach(() => installed?.dispose());

  it('takes a change the host reports while the start-up load is still under way, once the load is in', async () => {
    const served = withEvents(event('a', 'A'));
    const fake = fakeAdapter({ document: served });
    let finishLoad!: () => void;
    const loading = new Promise<void>((resolve) => (finishLoad = resolve)).then(() => ({ directory: '/data', document: served }));
    const client = createStorageClient({ adapter: fake.adapter, document: loading, applyLanguage: async () => 'en', defaultProfileName: () => 'Guest', readSystemLocale: () => 'en', unloadTarget: null });
    installed = client;
    // The file changed after the host read it for the page.
    const theirs = withEvents(event('a', 'A'), event('n', 'New there'));
    fake.state.stored = theirs;
    await folderChanged(theirs.revision);
    expect(client.getSnapshot().loaded).toBe(false);
    finishLoad();
    await client.ready;
    await vi.advanceTimersByTimeAsync(0);
    expect(client.getSnapshot().data).toEqual(theirs.data.appData);
    expect(client.getSnapshot().syncNotice).toEqual({ kind: 'updated' });
    client.dispatch(update(event('a', 'Edited here')));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.saves.at(-1)!.expectedRevision).toBe(theirs.revision);
    expect(client.getSnapshot().saveState).toBe('saved');
  });

  it('merges instead of stopping at the conflict when both sides changed different events', async () => {
    const fake = fakeAdapter({ document: withEvents(event('a', 'A'), event('b', 'B')) });
    const client = await startWatched(fake);
    // The other machine renamed b and saved first.
    fake.state.stored = withEvents(event('a', 'A'), event('b', 'B there'));
    client.dispatch(update(event('a', 'A here')));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);

    expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', saveConflict: false, mergeDecisions: [] });
    const titles = (doc: DocumentEnvelope | null) => doc!.data.appData.events.map((e) => e.title);
    expect(titles(fake.state.stored)).toEqual(['A here', 'B there']);
    expect(client.getSnapshot().data.events.map((e) => e.title)).toEqual(['A here', 'B there']);
    // The merge was saved against the other machine's revision, and the next save follows it.
    client.dispatch(update(event('a', 'A again')));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().saveState).toBe('saved');
    expect(titles(fake.state.stored)).toEqual(['A again', 'B there']);
  });

  it('keeps the value of this machine on a field both changed, and flips it on request', async () => {
    const fake = fakeAdapter({ document: withEvents(event('a', 'A')) });
    const client = await startWatched(fake);
    fake.state.stored = withEvents(event('a', 'Theirs'));
    client.dispatch(update(event('a', 'Mine')));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().mergeDecisions).toEqual([{ collection: 'events', key: 'a', field: 'title', kept: 'Mine', other: 'Theirs' }]);
    expect(client.getSnapshot().syncNotice).toEqual({ kind: 'merged', decisions: 1 });
    expect(fake.state.stored!.data.appData.events[0]!.title).toBe('Mine');

    client.flipMergeDecision(0);
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(fake.state.stored!.data.appData.events[0]!.title).toBe('Theirs');
    expect(client.getSnapshot().mergeDecisions[0]).toMatchObject({ kept: 'Theirs', other: 'Mine' });
  });

  it('takes a file from another device in place when nothing here is unsaved', async () => {
    const fake = fakeAdapter({ document: withEvents(event('a', 'A')) });
    const client = await startWatched(fake);
    const theirs = withEvents(event('a', 'A'), event('n', 'New there'));
    fake.state.stored = theirs;
    await folderChanged(theirs.revision);
    expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', syncNotice: { kind: 'updated' } });
    expect(client.getSnapshot().data).toEqual(theirs.data.appData);
    expect(fake.state.saves).toHaveLength(0);
    expect(client.getSnapshot().outsideChanges).toBe(1);
    // The next save names the revision the other device wrote.
    client.dispatch(update(event('n', 'Edited here')));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().outsideChanges).toBe(1);
    expect(fake.state.saves.at(-1)!.expectedRevision).toBe(theirs.revision);
    expect(client.getSnapshot().saveState).toBe('saved');
  });

  it('merges a file from another device with a change waiting to be saved here', async () => {
    const fake = fakeAdapter({ document: withEvents(event('a', 'A'), event('b', 'B')) });
    const client = await startWatched(fake);
    client.dispatch({ type: 'calendar.delete', eventId: 'b' });
    const theirs = withEvents(event('a', 'A'), event('b', 'B edited there'));
    fake.state.stored = theirs;
    await folderChanged(theirs.revision);
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    // Deleted here, edited there: the edit is kept.
    expect(fake.state.stored!.data.appData.events.map((e) => e.title)).toEqual(['A', 'B edited there']);
    expect(fake.state.saves.at(-1)!.expectedRevision).toBe(theirs.revision);
    expect(client.getSnapshot().saveState).toBe('saved');
  });

  // The other machine deleted c from the installed data while this one edited a:
  // against the installed data c is deleted on one side only and goes; against
  // the data it replaced, c would look added here and come back.
  it.each([
    [
      'a restored backup',
      async (client: StorageClient, fake: Fake, installed: DocumentEnvelope) => {
        fake.adapter.chooseRestore.mockResolvedValueOnce({ ...installed, documentType: 'backup' });
        await client.restoreData(() => true);
        return fake.state.stored!;
      },
    ],
    [
      'an adopted folder',
      async (client: StorageClient, fake: Fake, installed: DocumentEnvelope) => {
        fake.directories.selectDirectory.mockResolvedValueOnce({ selectionId: 1, directory: '/other', document: installed });
        fake.directories.activateDirectory.mockImplementationOnce(async () => {
          fake.state.stored = installed;
        });
        await client.changeDirectory(() => true, () => true);
        return installed;
      },
    ],
  ] as const)('merges against %s at once, not against the data it replaced', async (_name, installData) => {
    const fake = fakeAdapter({ document: withEvents(event('a', 'A'), event('b', 'B')), directories: true });
    const client = await startWatched(fake);
    const onDisk = await installData(client, fake, withEvents(event('a', 'A'), event('c', 'C')));
    expect(client.getSnapshot().data.events.map((e) => e.id)).toEqual(['a', 'c']);
    fake.state.stored = createEnvelope({ ...onDisk.data, appData: { ...onDisk.data.appData, events: [event('a', 'A')] } });
    client.dispatch(update(event('a', 'A here')));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', mergeDecisions: [] });
    expect(fake.state.stored!.data.appData.events).toEqual([event('a', 'A here')]);
  });

  it('merges against the fresh data after a reset, keeping what the other machine wrote since', async () => {
    const fake = fakeAdapter({ document: withEvents(event('a', 'A'), event('b', 'B')) });
    const client = await startWatched(fake);
    await client.reset();
    // The other machine's file arrives after the reset; this one adds n meanwhile.
    fake.state.stored = withEvents(event('a', 'A'), event('b', 'B'));
    client.dispatch({ type: 'calendar.create', event: event('n', 'New here') });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(client.getSnapshot().saveState).toBe('saved');
    expect(fake.state.stored!.data.appData.events.map((e) => e.id).sort()).toEqual(['a', 'b', 'n']);
  });

  // The engine kept this machine's own save as the copy and put the other
  // machine's file in place: the copy is newer than the base, not history.
  it("merges back this machine's own save when the engine set it aside as the copy", async () => {
    const fake = fakeAdapter({ document: withEvents(event('a', 'A'), event('t', 'T')) });
    const copies: { name: string; documentText: string }[] = [];
    const adapter = {
      ...fake.adapter,
      readConflictCopies: vi.fn(async () => copies.slice()),
      setAsideConflictCopy: vi.fn(async (name: string) => void copies.splice(copies.findIndex((c) => c.name === name), 1)),
    };
    const client = await startWatched({ ...fake, adapter });
    await vi.advanceTimersByTimeAsync(2000);
    client.dispatch(update(event('t', 'T edited here')));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    const ours = fake.state.stored!;
    // The other machine deleted t and edited a; its file won.
    const theirs = withEvents(event('a', 'A there'));
    fake.state.stored = theirs;
    copies.push({ name: 'wendmoor-data.sync-conflict-20261216-012731-ABCDEFG.json', documentText: JSON.stringify(ours) });
    await folderChanged(theirs.revision, [copies[0]!.name]);

    const titles = fake.state.stored!.data.appData.events.map((e) => e.title).sort();
    expect(titles).toEqual(['A there', 'T edited here']);
    expect(client.getSnapshot().data.events.map((e) => e.title).sort()).toEqual(titles);
    expect(copies).toEqual([]);
  });

  it('merges a conflict copy, saves, and sets the copy aside; a broken copy is reported once and left', async () => {
    const fake = fakeAdapter({ document: withEvents(event('a', 'A')) });
    const copy = withEvents(event('a', 'A'), event('c', 'From the copy'));
    const copies = [
      { name: 'wendmoor-data.sync-conflict-20261215-101500-ABCDEFG.json', documentText: JSON.stringify(copy) },
      { name: 'wendmoor-data (conflicted copy).json', error: 'broken' },
    ];
    const setAside = vi.fn(async (name: string) => {
      copies.splice(copies.findIndex((c) => c.name === name), 1);
    });
    const adapter = { ...fake.adapter, readConflictCopies: vi.fn(async () => copies.slice()), setAsideConflictCopy: setAside };
    const client = await startWatched({ ...fake, adapter });
    // Copies left while closed are looked for shortly after the start.
    expect(adapter.readConflictCopies).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(2000);

    expect(fake.state.stored!.data.appData.events.map((e) => e.title)).toEqual(['A', 'From the copy']);
    expect(setAside).toHaveBeenCalledTimes(1);
    expect(setAside).toHaveBeenCalledWith('wendmoor-data.sync-conflict-20261215-101500-ABCDEFG.json');
    expect(client.getSnapshot().syncNotice).toEqual({ kind: 'copy-invalid', name: 'wendmoor-data (conflicted copy).json' });
    expect(copies.map((c) => c.name)).toEqual(['wendmoor-data (conflicted copy).json']);

    client.dismissSyncNotice();
    await folderChanged(null, ['wendmoor-data (conflicted copy).json']);
    expect(setAside).toHaveBeenCalledTimes(1);
    expect(client.getSnapshot().syncNotice).toBeNull();

    // A copy holding nothing new is set aside without another save.
    const saves = fake.state.saves.length;
    const stale = { name: 'wendmoor-data.sync-conflict-20261215-101600-HIJKLMN.json', documentText: JSON.stringify(copy) };
    copies.push(stale);
    await folderChanged(null, [stale.name]);
    expect(setAside).toHaveBeenLastCalledWith(stale.name);
    expect(fake.state.saves).toHaveLength(saves);
  });
});

describe('the start view', () => {
  // Years of events, none of them in this week's view.
  const years = Array.from({ length: START_VIEW_MIN_EVENTS }, (_, i) => ({
    id: `old-${i}`,
    date: '2001-01-01',
    start: '09:00',
    duration: 30,
    title: `Old ${i}`,
    type: 'rest' as const,
    note: '',
  }));
  const stored = (events = years) =>
    createEnvelope(completeData({ profileName: 'Stored', events }), 'primary', { newRevision: () => 'r1' });

  function startWithView(fake: Fake, startView: Promise<StartView | null>) {
    const keepStartView = vi.fn(async (_view: StartView) => {});
    const adapter = { ...fake.adapter, loadStartView: vi.fn(async () => null), keepStartView };
    const client = createStorageClient({
      adapter,
      startView,
      applyLanguage: async (p) => (p === 'zh-CN' ? 'zh-CN' : 'en'),
      defaultProfileName: () => 'Guest',
      readSystemLocale: () => 'en',
      unloadTarget: null,
    });
    clients.push(client);
    const previews: string[] = [];
    client.subscribe(() => {
      const state = client.getSnapshot();
      if (state.previewing) previews.push(state.data.profileName);
    });
    return { client, keepStartView };
  }

  const viewOf = (document: DocumentEnvelope) => cutStartView(document, weekStartOf(new Date()));

  it('is replaced by the placeholder, never kept, when the document then fails to load', async () => {
    const fake = fakeAdapter();
    let fail!: (error: unknown) => void;
    fake.adapter.load.mockReturnValueOnce(new Promise((_, reject) => (fail = reject)));
    const { client } = startWithView(fake, Promise.resolve(viewOf(stored())));
    await vi.advanceTimersByTimeAsync(0);
    expect(client.getSnapshot()).toMatchObject({ previewing: true, loaded: false });
    expect(client.getSnapshot().data.profileName).toBe('Stored');
    fail(new HostError('unreadable', 'DATA_FILE_UNREADABLE'));
    await client.ready;
    expect(client.getSnapshot()).toMatchObject({ previewing: false, loaded: true, storageError: 'unreadable' });
    expect(client.getSnapshot().data.profileName).toBe('Guest');
  });

  it('is not drawn when it comes after the document', async () => {
    const fake = fakeAdapter({ document: stored() });
    let sendView!: (view: StartView) => void;
    const { client } = startWithView(fake, new Promise((resolve) => (sendView = resolve)));
    await client.ready;
    sendView(viewOf(stored()));
    await vi.advanceTimersByTimeAsync(0);
    expect(client.getSnapshot()).toMatchObject({ previewing: false, loaded: true });
    expect(client.getSnapshot().data.profileName).toBe('Stored');
  });

  it('is cut again after a load that had none for this week, and after each burst of saves', async () => {
    const document = stored();
    const fake = fakeAdapter({ document });
    const { client, keepStartView } = startWithView(fake, Promise.resolve(null));
    await client.ready;
    await vi.advanceTimersByTimeAsync(START_VIEW_DELAY_MS);
    expect(keepStartView.mock.calls.map(([view]) => view)).toEqual([viewOf(document)]);

    client.dispatch(rename('One'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    client.dispatch(rename('Two'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS + START_VIEW_DELAY_MS);
    expect(fake.state.saves).toHaveLength(2);
    expect(keepStartView).toHaveBeenCalledTimes(2);
    const kept = keepStartView.mock.calls[1]![0];
    expect(kept.document.revision).toBe(fake.state.stored!.revision);
    expect(kept.document.data.appData.profileName).toBe('Two');
  });

  it('is not kept for a document short enough to come at once', async () => {
    const fake = fakeAdapter({ document: stored(years.slice(1)) });
    const { client, keepStartView } = startWithView(fake, Promise.resolve(null));
    await client.ready;
    client.dispatch(rename('One'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS + START_VIEW_DELAY_MS * 2);
    expect(fake.state.saves).toHaveLength(1);
    expect(keepStartView).not.toHaveBeenCalled();
  });

  it('is not cut again after a load that drew the current one', async () => {
    const document = stored();
    const fake = fakeAdapter({ document });
    const { client, keepStartView } = startWithView(fake, Promise.resolve(viewOf(document)));
    await client.ready;
    await vi.advanceTimersByTimeAsync(START_VIEW_DELAY_MS * 2);
    expect(keepStartView).not.toHaveBeenCalled();
  });
});
