// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root as ReactRoot } from 'react-dom/client';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { defaultAppData, type AppData } from '@core/records';
import { emptyGuideState } from '@core/guide';
import type { ScheduleAction } from '@core/reducer';
import { reduceAppData } from '@core/reducer';
import { applyLanguage, initLocalization } from '../i18n';
import type { DiagnosticsClient, DiagnosticsState } from '../diagnostics/diagnosticsClient';
import type { StorageClient, StorageState } from '../storage';
import { createControllers } from '../controllers';
import { createGuideController, type GuideController } from '../controllers/guideController';
import { Root } from './Root';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// Small stand-ins for the two clients: plain stores the test can change.
function fakeStorage(patch: Partial<StorageState> = {}, data: Partial<AppData> = {}) {
  const appData = { ...defaultAppData('Guest'), ...data };
  let state: StorageState = {
    completeData: { appData, guideState: emptyGuideState(), languagePreference: 'system' },
    data: appData,
    guideState: emptyGuideState(),
    languagePreference: 'system',
    loaded: true,
    saveState: 'saved',
    saveConflict: false,
    storageDirectory: '/data',
    storageError: '',
    languageSaveFailed: false,
    initialGuidePresentation: null,
    canChooseDirectory: true,
    ...patch,
  };
  const listeners = new Set<() => void>();
  const set = (next: Partial<StorageState>) => {
    state = { ...state, ...next };
    listeners.forEach((l) => l());
  };
  const client = {
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
    getSnapshot: () => state,
    dispatch: vi.fn((action: ScheduleAction) => set({ data: reduceAppData(state.data, action) })),
    restoreData: vi.fn(async () => false),
    changeDirectory: vi.fn(async () => 'cancelled' as const),
  } as unknown as StorageClient;
  return { client, set };
}

function fakeDiagnostics(incidentCount: number | null = null) {
  let state: DiagnosticsState = { loaded: true, enabled: true, incidentCount };
  const listeners = new Set<() => void>();
  const client = {
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
    getSnapshot: () => state,
    record: vi.fn(),
    exportLogs: vi.fn(async () => true),
    restart: vi.fn(async () => {}),
    dismissIncident: vi.fn(async () => {
      state = { ...state, incidentCount: null };
      listeners.forEach((l) => l());
    }),
  } as unknown as DiagnosticsClient;
  return client;
}

let root: ReactRoot | null = null;
let container: HTMLElement;

async function render(storage: StorageClient, diagnostics: DiagnosticsClient, guide?: GuideController, now?: Date) {
  container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
  const controllers = createControllers({ storage, diagnostics, guide, now });
  await act(async () => root!.render(<Root controllers={controllers} />));
  return controllers;
}

const $ = (selector: string) => container.querySelector(selector) as HTMLElement | null;
const byText = (text: string) =>
  [...container.querySelectorAll('button')].find((b) => b.textContent?.trim() === text) as HTMLButtonElement;

beforeAll(async () => {
  await initLocalization({ readLegacyLanguage: () => 'en', hostLocale: null, browserLanguages: () => ['en'] });
});

afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  container.remove();
  await applyLanguage('en');
});

describe('the frame', () => {
  it('shows the loading state and a disabled focus button until the data is loaded', async () => {
    const storage = fakeStorage({ loaded: false, saveState: 'loading' });
    await render(storage.client, fakeDiagnostics(2));
    expect(container.textContent).toContain('Opening your Wendmoor schedule…');
    expect($('[data-testid="incident-notice"]')).toBeNull();
    expect(($('[data-guide="start-focus"]') as HTMLButtonElement).disabled).toBe(true);
    expect($('[data-testid="save-state"]')!.textContent).toBe('Saving…');

    await act(async () => storage.set({ loaded: true, saveState: 'saved' }));
    expect(container.textContent).not.toContain('Opening your Wendmoor schedule…');
    expect($('[data-testid="incident-notice"]')).not.toBeNull();
    expect(($('[data-guide="start-focus"]') as HTMLButtonElement).disabled).toBe(false);
  });

  it('shows only the recovery section while a storage error stands', async () => {
    const storage = fakeStorage({ storageError: '数据文件不是有效的 JSON: broken', saveState: 'error' });
    const diagnostics = fakeDiagnostics(1);
    await render(storage.client, diagnostics);
    expect($('[data-testid="storage-error"]')!.textContent).toBe('数据文件不是有效的 JSON: broken');
    expect($('[data-testid="incident-notice"]')).toBeNull();
    expect($('[data-testid="page-calendar"]')).toBeNull();
    expect(($('[data-guide="start-focus"]') as HTMLButtonElement).disabled).toBe(true);
    expect(diagnostics.record).toHaveBeenCalledWith('data_load_failed');
  });

  it('records a load or save failure once each time it begins', async () => {
    const storage = fakeStorage();
    const diagnostics = fakeDiagnostics();
    await render(storage.client, diagnostics);
    const records = () => (diagnostics.record as ReturnType<typeof vi.fn>).mock.calls.map((c) => c[0]);
    await act(async () => storage.set({ saveState: 'error' }));
    await act(async () => storage.set({ saveState: 'error', saveConflict: true }));
    expect(records()).toEqual(['data_save_failed']);
    await act(async () => storage.set({ saveState: 'loading' }));
    await act(async () => storage.set({ saveState: 'error' }));
    expect(records()).toEqual(['data_save_failed', 'data_save_failed']);
  });

  it('dismissing the incident notice hides it', async () => {
    const diagnostics = fakeDiagnostics(3);
    await render(fakeStorage().client, diagnostics);
    await act(async () => byText('Dismiss').click());
    expect(diagnostics.dismissIncident).toHaveBeenCalledOnce();
    expect($('[data-testid="incident-notice"]')).toBeNull();
  });

  it.each([
    ['', 'en', 'W'],
    ['', 'zh-CN', '小'],
    ['Ada', 'en', 'A'],
    ['周末', 'en', '周'],
    ['🌿 Fern', 'en', '🌿'],
  ] as const)('shows the initial of %j in %s as %s', async (name, language, initial) => {
    await applyLanguage(language);
    await render(fakeStorage({}, { profileName: name }).client, fakeDiagnostics());
    expect($('.profile-block .avatar')!.textContent).toBe(initial);
  });

  it('shows open time as a rate or as hours with one decimal', async () => {
    // An empty week of the default 08:00–21:00 range: 91 open hours.
    await render(fakeStorage().client, fakeDiagnostics());
    expect($('[data-testid="open-time-value"]')!.textContent).toBe('100%');
    await act(async () => byText('Open time').click());
    expect($('[data-testid="open-time-value"]')!.textContent).toBe('91.0h');
    expect(byText('Open time').getAttribute('aria-pressed')).toBe('true');
  });

  it('follows the anchor in the year-month line and the open-time figure', async () => {
    // A two-hour event on Monday 14 December 2026; the week of 7 December is empty.
    const event = { id: 'e1', date: '2026-12-14', start: '10:00', duration: 120, title: 'Swim', type: 'health' as const, note: '' };
    const controllers = await render(
      fakeStorage({}, { events: [event] }).client,
      fakeDiagnostics(),
      undefined,
      new Date(2026, 11, 15, 9, 0),
    );
    await act(async () => byText('My projects').click());
    expect($('[data-testid="year-month"]')!.textContent).toBe('December 2026');
    expect($('[data-testid="open-time-value"]')!.textContent).toBe('98%');
    await act(async () => controllers.navigation.setAnchor(new Date(2026, 10, 30, 12, 0)));
    expect($('[data-testid="year-month"]')!.textContent).toBe('November 2026');
    expect($('[data-testid="open-time-value"]')!.textContent).toBe('100%');
  });

  it('renames the profile through the dialog with the name trimmed', async () => {
    const storage = fakeStorage();
    await render(storage.client, fakeDiagnostics());
    await act(async () => ($('[data-testid="profile-name"]') as HTMLButtonElement).click());
    const input = $('#profile-name-input') as HTMLInputElement;
    expect(document.activeElement).toBe(input);
    const save = byText('Save');
    await act(async () => setValue(input, '   '));
    expect(save.disabled).toBe(true);
    await act(async () => setValue(input, '  Grace  '));
    await act(async () => input.form!.requestSubmit());
    expect(storage.client.dispatch).toHaveBeenCalledWith({ type: 'profile.rename', name: 'Grace' });
    expect($('#profile-name-input')).toBeNull();
    expect($('[data-testid="profile-name"]')!.textContent).toBe('Grace');
  });

  it('closes the profile dialog with Escape without saving', async () => {
    const storage = fakeStorage();
    await render(storage.client, fakeDiagnostics());
    await act(async () => ($('[data-testid="profile-name"]') as HTMLButtonElement).click());
    const input = $('#profile-name-input') as HTMLInputElement;
    await act(async () => setValue(input, 'Other'));
    await act(async () => input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    expect($('#profile-name-input')).toBeNull();
    expect(storage.client.dispatch).not.toHaveBeenCalled();
  });

  it('keeps the search query when a result is chosen and clears it when the search is closed', async () => {
    const event = { id: 'e1', date: '2026-12-14', start: '18:30', duration: 45, title: 'Evening walk', type: 'life' as const, note: '' };
    await render(fakeStorage({}, { events: [event] }).client, fakeDiagnostics());
    const toggle = () => container.querySelector('.search .icon-button') as HTMLButtonElement;
    await act(async () => toggle().click());
    const field = () => container.querySelector('.search input') as HTMLInputElement;
    await act(async () => setValue(field(), 'walk'));
    expect(container.querySelector('.search-results')!.textContent).toContain('Evening walk');
    await act(async () => (container.querySelector('.search-results button') as HTMLButtonElement).click());
    expect(field()).toBeNull();
    await act(async () => toggle().click());
    expect(field().value).toBe('walk');
    await act(async () => toggle().click());
    await act(async () => toggle().click());
    expect(field().value).toBe('');
    await act(async () => setValue(field(), 'nothing like it'));
    expect(container.querySelector('.search-results')!.textContent).toBe('No matching events');
  });

  it('starts a timed focus from the top bar and completes an active focus task', async () => {
    const storage = fakeStorage();
    const guide = { ...createGuideController(storage.client), activeTask: () => 'focus-record' as const, finishActiveTask: vi.fn() };
    await render(storage.client, fakeDiagnostics(), guide);
    const button = () => $('[data-guide="start-focus"]') as HTMLButtonElement;
    expect(button().dataset.status).toBe('none');
    await act(async () => button().click());
    expect(storage.client.getSnapshot().data.focusSession?.status).toBe('running');
    expect(guide.finishActiveTask).toHaveBeenCalledWith('completed');
    expect(button().dataset.status).toBe('running');
    expect(button().textContent).toMatch(/Focus in progress\s*00:0\d/);
    // A second press starts nothing new and finishes nothing more.
    await act(async () => button().click());
    expect(guide.finishActiveTask).toHaveBeenCalledOnce();
  });

  it('opens the settings root whenever settings is chosen again', async () => {
    await render(fakeStorage().client, fakeDiagnostics());
    await act(async () => byText('Settings').click());
    expect(container.querySelector('h1')!.textContent).toBe('Settings');
    expect(container.querySelector('.breadcrumb')).toBeNull();
  });
});

// React tracks input values itself; set through the native setter so it sees the change.
function setValue(input: HTMLInputElement, value: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  setter.call(input, value);
  input.dispatchEvent(new Event('input', { bubbles: true }));
}
