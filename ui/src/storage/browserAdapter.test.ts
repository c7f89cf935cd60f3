// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import settings from '../../../build-settings.json';
import type { CompleteData } from '@core/envelope';
import { createEnvelope } from '@core/envelope';
import { GETTING_STARTED_GUIDE, emptyGuideState, ensureGuideRun } from '@core/guide';
import { defaultAppData, type CalendarEvent } from '@core/records';
import { DATA_FILE_INVALID, REVISION_CONFLICT } from '../host/errorCodes';
import { BROWSER_KEYS, createBrowserAdapter, type KeyValueStorage } from './browserAdapter';
import { STORAGE_FULL } from './saveErrors';
import { AUTOSAVE_DELAY_MS, createStorageClient } from './storageClient';

function completeData(profileName = 'Ada'): CompleteData {
  return {
    appData: defaultAppData(profileName),
    guideState: ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, true),
    languagePreference: 'en',
  };
}

beforeEach(() => {
  localStorage.clear();
});

describe('documents in local storage', () => {
  it('loads nothing at first, then saves under the revision rule as compact JSON in creation order', async () => {
    const adapter = createBrowserAdapter();
    expect(await adapter.load()).toEqual({ directory: 'browser', document: null });

    const first = createEnvelope(completeData());
    await expect(adapter.save(first, 'some-revision')).rejects.toMatchObject({
      code: REVISION_CONFLICT,
      message: REVISION_CONFLICT,
    });
    await adapter.save(first, null);
    const text = localStorage.getItem(BROWSER_KEYS.document)!;
    expect(text).toBe(JSON.stringify(first));
    expect(text.startsWith(`{"formatVersion":1,"appVersion":"${settings.appVersion}","documentType":"primary","savedAt"`)).toBe(true);
    expect((await adapter.load()).document).toEqual(first);

    const second = createEnvelope(completeData('Second'));
    await expect(adapter.save(second, null)).rejects.toThrow('REVISION_CONFLICT');
    await adapter.save(second, first.revision);
    const foreign = createEnvelope(completeData('Foreign'));
    await adapter.replace(foreign);
    await expect(adapter.save(createEnvelope(completeData()), second.revision)).rejects.toThrow('REVISION_CONFLICT');
    const forced = createEnvelope(completeData('Forced'));
    await adapter.save(forced, second.revision, true);
    expect((await adapter.load()).document).toEqual(forced);
  });

  it.each([
    ['text that is not JSON', '{"formatVersion":1,', DATA_FILE_INVALID],
    ['JSON that is not an envelope', '[1,2,3]', 'invalid-document'],
    ['a newer format', '{"formatVersion":2}', 'newer-version'],
  ] as const)('a damaged stored value (%s) fails the load and every save with its code, and stays as it is', async (_name, stored, code) => {
    localStorage.setItem(BROWSER_KEYS.document, stored);
    const adapter = createBrowserAdapter();
    await expect(adapter.load()).rejects.toMatchObject({ code });
    await expect(adapter.save(createEnvelope(completeData()), null)).rejects.toMatchObject({ code });
    await expect(adapter.save(createEnvelope(completeData()), null, true)).rejects.toMatchObject({ code });
    expect(localStorage.getItem(BROWSER_KEYS.document)).toBe(stored);
  });

  it('deletes the document and nothing else', async () => {
    const adapter = createBrowserAdapter();
    localStorage.setItem(BROWSER_KEYS.document, JSON.stringify(createEnvelope(completeData())));
    localStorage.setItem(BROWSER_KEYS.legacyLanguage, 'en');
    await adapter.deleteDocument();
    expect(localStorage.getItem(BROWSER_KEYS.document)).toBeNull();
    expect(localStorage.getItem(BROWSER_KEYS.legacyLanguage)).toBe('en');
  });
});

describe('legacy keys', () => {
  it.each([
    ['zh-CN', 'zh-CN'],
    ['en', 'en'],
    ['system', 'system'],
    ['fr', 'system'],
    ['"en"', 'system'],
    [null, 'system'],
  ] as const)('reads the language slot %s as %s', async (stored, expected) => {
    if (stored !== null) localStorage.setItem(BROWSER_KEYS.legacyLanguage, stored);
    expect((await createBrowserAdapter().loadLegacy()).languagePreference).toBe(expected);
  });

  it('reads the stored schedule and guide state as JSON, writes and clears each key', async () => {
    const appData = { events: [], profileName: 'Old' };
    localStorage.setItem(BROWSER_KEYS.legacyAppData, JSON.stringify(appData));
    localStorage.setItem(BROWSER_KEYS.legacyGuideState, JSON.stringify(emptyGuideState()));
    const adapter = createBrowserAdapter();
    expect(await adapter.loadLegacy()).toEqual({ appData, guideState: emptyGuideState(), languagePreference: 'system' });

    await adapter.writeLegacyLanguage('zh-CN');
    expect(localStorage.getItem(BROWSER_KEYS.legacyLanguage)).toBe('zh-CN');
    await adapter.clearLegacyAppData();
    await adapter.clearLegacyGuideState();
    await adapter.clearLegacyLanguage();
    for (const key of [BROWSER_KEYS.legacyAppData, BROWSER_KEYS.legacyGuideState, BROWSER_KEYS.legacyLanguage]) {
      expect(localStorage.getItem(key)).toBeNull();
    }
  });
});

describe('export and restore', () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it('offers the export as a download named by the UTC minute, with a two-space indent', async () => {
    const download = vi.fn();
    const adapter = createBrowserAdapter({ download, now: () => new Date('2025-12-31T23:59:30.000Z') });
    const envelope = createEnvelope(completeData(), 'backup');
    expect(await adapter.export(envelope)).toBe(true);
    expect(download).toHaveBeenCalledWith('wendmoor-backup-20251231-2359.json', JSON.stringify(envelope, null, 2));
  });

  it('the default download clicks a link to the file', async () => {
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      expect(this.download).toMatch(/^wendmoor-backup-\d{8}-\d{4}\.json$/);
      expect(this.href).toMatch(/^blob:/);
    });
    expect(await createBrowserAdapter().export(createEnvelope(completeData(), 'backup'))).toBe(true);
    expect(click).toHaveBeenCalledOnce();
  });

  it('reads the chosen file as a checked envelope', async () => {
    const backup = createEnvelope(completeData('From file'), 'backup');
    const files: (Blob | null)[] = [
      new Blob([JSON.stringify(backup, null, 2)]),
      null,
      new Blob(['[]']),
      new Blob(['not json']),
    ];
    const adapter = createBrowserAdapter({ pickFile: async () => files.shift()! });
    expect(await adapter.chooseRestore()).toEqual(backup);
    expect(await adapter.chooseRestore()).toBeNull();
    await expect(adapter.chooseRestore()).rejects.toThrow('invalid-document');
    await expect(adapter.chooseRestore()).rejects.toThrow(SyntaxError);
  });

  it('the default chooser accepts JSON files and answers null when dismissed', async () => {
    let input: HTMLInputElement | undefined;
    vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(function (this: HTMLInputElement) {
      input = this;
    });
    const choosing = createBrowserAdapter().chooseRestore();
    expect(input?.type).toBe('file');
    expect(input?.accept).toBe('application/json,.json');
    input!.dispatchEvent(new Event('cancel'));
    expect(await choosing).toBeNull();
  });
});

describe('with the storage client', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it('a first start writes the document 250 ms after loading and the next start reads it back', async () => {
    vi.useFakeTimers();
    const options = {
      applyLanguage: async () => 'en' as const,
      defaultProfileName: () => 'Guest',
      readSystemLocale: () => 'en' as const,
      unloadTarget: null,
    };
    const first = createStorageClient({ ...options, adapter: createBrowserAdapter() });
    await first.ready;
    expect(localStorage.getItem(BROWSER_KEYS.document)).toBeNull();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    const written = JSON.parse(localStorage.getItem(BROWSER_KEYS.document)!);
    expect(written.data.appData.profileName).toBe('Guest');
    first.dispatch({ type: 'profile.rename', name: 'Kept' });
    await first.flush();
    first.dispose();

    const second = createStorageClient({ ...options, adapter: createBrowserAdapter() });
    await second.ready;
    expect(second.getSnapshot().data.profileName).toBe('Kept');
    expect(second.getSnapshot().initialGuidePresentation).toBeNull();
    second.dispose();
  });
});

/**
 * Local storage with room for `room` characters of values. A write that does
 * not fit throws the engine's quota error; `dropsOnFailure` plays an engine
 * that loses the old value of the key when that happens.
 */
function limitedStorage(room: number, dropsOnFailure = false): KeyValueStorage & { values: Map<string, string> } {
  const values = new Map<string, string>();
  const used = () => [...values.values()].reduce((sum, text) => sum + text.length, 0);
  return {
    values,
    getItem: (key) => values.get(key) ?? null,
    setItem(key, value) {
      if (used() - (values.get(key)?.length ?? 0) + value.length > room) {
        if (dropsOnFailure) values.delete(key);
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      }
      values.set(key, value);
    },
    removeItem: (key) => void values.delete(key),
  };
}

function walks(count: number): CalendarEvent[] {
  return Array.from({ length: count }, (_, i) => ({
    id: `event-${i}`,
    date: '2026-05-04',
    start: '08:00',
    duration: 30,
    title: `Walk ${i}`,
    type: 'life',
    note: '',
  }));
}

function withEvents(profileName: string, count: number): CompleteData {
  const data = completeData(profileName);
  return { ...data, appData: { ...data.appData, events: walks(count) } };
}

describe('a full local storage', () => {
  const room = 4000;

  it.each([
    ['an engine that keeps the old value', false],
    ['an engine that drops the old value on a failed write', true],
  ])('refuses a save that does not fit with its own code and leaves what was stored (%s)', async (_name, drops) => {
    const storage = limitedStorage(room, drops);
    const adapter = createBrowserAdapter({ storage });
    const first = createEnvelope(completeData('Small'));
    await adapter.save(first, null);
    const stored = storage.values.get(BROWSER_KEYS.document);
    const big = createEnvelope(withEvents('Big', 40));
    expect(JSON.stringify(big).length).toBeGreaterThan(room);

    await expect(adapter.save(big, first.revision)).rejects.toMatchObject({ code: STORAGE_FULL });
    await expect(adapter.replace(big)).rejects.toMatchObject({ code: STORAGE_FULL });
    expect(storage.values.get(BROWSER_KEYS.document)).toBe(stored);
    expect((await adapter.load()).document).toEqual(first);
    // The stored revision is still the one to name: a change that fits is saved.
    const smaller = createEnvelope(completeData('Smaller'));
    await adapter.save(smaller, first.revision);
    expect((await adapter.load()).document).toEqual(smaller);
  });

  it('passes other write failures on as they are', async () => {
    const storage = limitedStorage(room);
    storage.setItem = () => {
      throw new DOMException('Access denied', 'SecurityError');
    };
    await expect(createBrowserAdapter({ storage }).save(createEnvelope(completeData()), null)).rejects.toMatchObject({
      name: 'SecurityError',
    });
  });

  it('the client says the storage is full, asks before the page is left, keeps the change in memory and saves once it fits', async () => {
    vi.useFakeTimers();
    try {
      const storage = limitedStorage(room);
      const unloadTarget = new EventTarget();
      const client = createStorageClient({
        adapter: createBrowserAdapter({ storage }),
        applyLanguage: async () => 'en' as const,
        defaultProfileName: () => 'Guest',
        readSystemLocale: () => 'en' as const,
        unloadTarget,
      });
      await client.ready;
      await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
      const before = storage.values.get(BROWSER_KEYS.document)!;
      expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', storageFull: false });

      const events = walks(40);
      for (const event of events) client.dispatch({ type: 'calendar.create', event });
      await client.flush();
      expect(client.getSnapshot()).toMatchObject({ saveState: 'error', storageFull: true, saveConflict: false });
      expect(client.getSnapshot().data.events).toHaveLength(40);
      expect(storage.values.get(BROWSER_KEYS.document)).toBe(before);
      const leaving = new Event('beforeunload', { cancelable: true });
      unloadTarget.dispatchEvent(leaving);
      expect(leaving.defaultPrevented).toBe(true);

      client.dispatch({ type: 'profile.rename', name: 'Ada' });
      await client.flush();
      expect(client.getSnapshot().storageFull).toBe(true);
      expect(storage.values.get(BROWSER_KEYS.document)).toBe(before);

      // Room again once most of the change is undone by hand.
      for (const event of events.slice(2)) client.dispatch({ type: 'calendar.delete', eventId: event.id });
      await client.flush();
      expect(client.getSnapshot()).toMatchObject({ saveState: 'saved', storageFull: false });
      const saved = JSON.parse(storage.values.get(BROWSER_KEYS.document)!);
      expect(saved.data.appData.profileName).toBe('Ada');
      expect(saved.data.appData.events).toHaveLength(2);
      const left = new Event('beforeunload', { cancelable: true });
      unloadTarget.dispatchEvent(left);
      expect(left.defaultPrevented).toBe(false);
      client.dispose();
    } finally {
      vi.useRealTimers();
    }
  });
});
