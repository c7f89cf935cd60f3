import { describe, expect, it, vi } from 'vitest';
import { APP_VERSION, type EnvelopeSummary } from '@core/envelope';
import type { LanguagePreference } from '@core/records';
import type { DirectoryChangeOutcome, LanguageCode, StorageClient, StorageState } from '../storage';
import { OLD_PRIMARY_FILE_KEPT } from '../storage';
import { createSettingsController, type DataActionMessage } from './settings';

const summary: EnvelopeSummary = {
  savedAt: '2026-03-02T09:40:00.000Z',
  appVersion: APP_VERSION,
  events: 4,
  projects: 2,
  priorities: 1,
} as EnvelopeSummary;

function fakeStorage(patch: Partial<StorageState> = {}) {
  let state = { languagePreference: 'en', canChooseDirectory: true, ...patch } as StorageState;
  const listeners = new Set<() => void>();
  const client = {
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
    getSnapshot: () => state,
    readSystemLocale: vi.fn((): LanguageCode => 'en'),
    updateLanguage: vi.fn(async (p: LanguagePreference): Promise<LanguageCode> => (p === 'en' ? 'en' : 'zh-CN')),
    exportData: vi.fn(async () => true),
    restoreData: vi.fn(async (confirm: (s: EnvelopeSummary) => boolean | Promise<boolean>) => confirm(summary)),
    changeDirectory: vi.fn(async (): Promise<DirectoryChangeOutcome> => 'created'),
    retrySave: vi.fn(async () => {}),
    forceSave: vi.fn(async () => {}),
    reset: vi.fn(async () => {}),
  };
  const set = (next: Partial<StorageState>) => {
    state = { ...state, ...next };
    listeners.forEach((l) => l());
  };
  return { client, storage: client as unknown as StorageClient, set };
}

function setup(patch: Partial<StorageState> = {}, answer = true) {
  const fake = fakeStorage(patch);
  const calls: string[] = [];
  const diagnostics = { clearLogs: vi.fn(async () => void calls.push('clearLogs')) };
  const guide = { open: vi.fn(), presentWelcome: vi.fn(() => void calls.push('presentWelcome')) };
  const ask = vi.fn((_question: string) => answer);
  const text = (key: string, values?: Record<string, unknown>) => (values ? `${key} ${JSON.stringify(values)}` : key);
  fake.client.reset.mockImplementation(async () => void calls.push('reset'));
  const settings = createSettingsController({ storage: fake.storage, diagnostics, guide, ask, text, formatDate: (iso) => `at ${iso}` });
  return { ...fake, settings, diagnostics, guide, ask, calls };
}

describe('data actions', () => {
  type Case = [string, (s: ReturnType<typeof setup>) => void, 'onExport' | 'onRestore' | 'onChooseDirectory', DataActionMessage | null];
  const cases: Case[] = [
    ['export written', () => {}, 'onExport', 'exportSuccess'],
    ['export cancelled', (s) => s.client.exportData.mockResolvedValueOnce(false), 'onExport', null],
    ['export failed', (s) => s.client.exportData.mockRejectedValueOnce('无法写入临时数据文件'), 'onExport', 'operationFailed'],
    ['restore done', () => {}, 'onRestore', 'restoreSuccess'],
    ['restore cancelled', (s) => s.client.restoreData.mockResolvedValueOnce(false), 'onRestore', null],
    ['restore of a newer version', (s) => s.client.restoreData.mockRejectedValueOnce(new Error('newer-version')), 'onRestore', 'newerVersionError'],
    ['restore of a damaged file', (s) => s.client.restoreData.mockRejectedValueOnce(new Error('invalid-document')), 'onRestore', 'invalidBackupError'],
    ['restore failed on the host', (s) => s.client.restoreData.mockRejectedValueOnce('数据文件不是有效的 JSON'), 'onRestore', 'invalidBackupError'],
    ['folder created', () => {}, 'onChooseDirectory', 'locationChanged'],
    ['folder replaced', (s) => s.client.changeDirectory.mockResolvedValueOnce('replaced'), 'onChooseDirectory', 'locationChanged'],
    ['folder adopted', (s) => s.client.changeDirectory.mockResolvedValueOnce('adopted'), 'onChooseDirectory', 'existingDataUsed'],
    ['folder change cancelled', (s) => s.client.changeDirectory.mockResolvedValueOnce('cancelled'), 'onChooseDirectory', null],
    ['folder changed, old file kept', (s) => s.client.changeDirectory.mockRejectedValueOnce(new Error(OLD_PRIMARY_FILE_KEPT)), 'onChooseDirectory', 'locationChangedOldFileKept'],
    ['folder change failed', (s) => s.client.changeDirectory.mockRejectedValueOnce('TARGET_EXISTS'), 'onChooseDirectory', 'operationFailed'],
  ];

  it.each(cases)('%s', async (_name, arrange, action, message) => {
    const s = setup();
    arrange(s);
    await s.settings[action]();
    expect(s.settings.getSnapshot()).toMatchObject({ dataActionMessage: message, dataActionBusy: false });
  });

  it('clears the last message when the next action starts and keeps it otherwise', async () => {
    const s = setup();
    await s.settings.onExport();
    expect(s.settings.getSnapshot().dataActionMessage).toBe('exportSuccess');
    let finish!: (value: boolean) => void;
    s.client.exportData.mockImplementationOnce(() => new Promise<boolean>((resolve) => (finish = resolve)));
    const running = s.settings.onExport();
    expect(s.settings.getSnapshot()).toMatchObject({ dataActionMessage: null, dataActionBusy: true });
    finish(false);
    await running;
    expect(s.settings.getSnapshot().dataActionMessage).toBeNull();
  });

  it('starts one action at a time: a second press while one runs does nothing', async () => {
    const s = setup();
    let finish!: (value: DirectoryChangeOutcome) => void;
    s.client.changeDirectory.mockImplementationOnce(() => new Promise((resolve) => (finish = resolve)));
    const first = s.settings.onChooseDirectory();
    await s.settings.onChooseDirectory();
    await s.settings.onRestore();
    s.settings.onDeleteData();
    expect(s.client.changeDirectory).toHaveBeenCalledTimes(1);
    expect(s.client.restoreData).not.toHaveBeenCalled();
    expect(s.settings.getSnapshot().deleteDialogOpen).toBe(false);
    finish('created');
    await first;
    expect(s.settings.getSnapshot()).toMatchObject({ dataActionBusy: false, dataActionMessage: 'locationChanged' });
  });

  it.each([
    [true, 'restoreConfirm'],
    [false, 'restoreConfirmBrowser'],
  ])('asks the restore question of its mode (host %s)', async (host, key) => {
    const s = setup({ canChooseDirectory: host });
    await s.settings.onRestore();
    expect(s.ask).toHaveBeenCalledWith(
      `${key} ${JSON.stringify({
        date: `at ${summary.savedAt}`,
        events: 'eventCount {"count":4}',
        projects: 'projectCount {"count":2}',
        priorities: 'priorityCount {"count":1}',
      })}`,
    );
  });

  it('shows nothing when the restore question is declined', async () => {
    const s = setup({}, false);
    await s.settings.onRestore();
    expect(s.settings.getSnapshot().dataActionMessage).toBeNull();
  });
});

describe('clearing diagnostics', () => {
  it.each([
    ['asks first and says when it is done', true, undefined, ['clearLogs'], 'diagnosticsCleared'],
    ['does nothing when the question is declined', false, undefined, [], null],
    ['says when the host could not clear them', true, 'cannot remove log file', [], 'diagnosticsClearFailed'],
  ] as const)('%s', async (_name, answer, failure, calls, message) => {
    const s = setup({}, answer);
    if (failure) s.diagnostics.clearLogs.mockRejectedValueOnce(failure);
    await s.settings.onClearDiagnostics();
    expect(s.ask).toHaveBeenCalledWith('clearDiagnosticsConfirm');
    expect(s.calls).toEqual(calls);
    expect(s.settings.getSnapshot().diagnosticsMessage).toBe(message);
  });
});

describe('deleting all data', () => {
  it('ticks the option again on every opening', () => {
    const s = setup();
    s.settings.onDeleteData();
    s.settings.onClearDiagnosticsOnDelete(false);
    s.settings.onDeleteDialogClose();
    s.settings.onDeleteData();
    expect(s.settings.getSnapshot()).toMatchObject({ deleteDialogOpen: true, clearDiagnosticsOnDelete: true });
  });

  it.each([
    ['option ticked', true, false, ['reset', 'clearLogs', 'presentWelcome'], 'deleteSuccess'],
    ['option cleared', false, false, ['reset', 'presentWelcome'], 'deleteSuccess'],
    ['records could not be cleared', true, true, ['reset', 'presentWelcome'], 'deleteSuccessLogsKept'],
  ] as const)('%s: reset, clear, welcome, message, close', async (_name, clear, clearFails, order, message) => {
    const s = setup();
    if (clearFails) s.diagnostics.clearLogs.mockRejectedValueOnce('diagnostic logs unavailable');
    s.settings.onDeleteData();
    s.settings.onClearDiagnosticsOnDelete(clear);
    await s.settings.onConfirmDeleteData();
    expect(s.calls).toEqual(order);
    expect(s.settings.getSnapshot()).toMatchObject({ deleteDialogOpen: false, dataActionMessage: message });
  });

  it('keeps the dialog open and shows the failure when the reset fails', async () => {
    const s = setup();
    s.client.reset.mockRejectedValueOnce('无法删除主数据文件');
    s.settings.onDeleteData();
    await s.settings.onConfirmDeleteData();
    expect(s.guide.presentWelcome).not.toHaveBeenCalled();
    expect(s.diagnostics.clearLogs).not.toHaveBeenCalled();
    expect(s.settings.getSnapshot()).toMatchObject({ deleteDialogOpen: true, dataActionMessage: 'operationFailed' });
  });
});

describe('language', () => {
  it('reads the system language at creation and on every change of the preference', async () => {
    const s = setup();
    await vi.waitFor(() => expect(s.client.readSystemLocale).toHaveBeenCalledTimes(1));
    s.client.readSystemLocale.mockReturnValue('zh-CN');
    s.set({ languagePreference: 'zh-CN' });
    await vi.waitFor(() => expect(s.settings.getSnapshot().systemLanguage).toBe('zh-CN'));
    s.set({ saveState: 'loading' });
    expect(s.client.readSystemLocale).toHaveBeenCalledTimes(2);
  });

  it('stores the code a switch to "system" resolved to', async () => {
    const s = setup();
    await s.settings.onLanguageChange('system');
    expect(s.client.updateLanguage).toHaveBeenCalledWith('system');
    expect(s.settings.getSnapshot().systemLanguage).toBe('zh-CN');
  });

  it('opens the chosen guide', () => {
    const s = setup();
    s.settings.onOpenGuide('getting-started');
    expect(s.guide.open).toHaveBeenCalledWith('getting-started');
  });
});
