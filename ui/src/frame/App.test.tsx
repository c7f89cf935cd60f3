// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { AppData } from '@core/records';
import { applyLanguage } from '../i18n';
import type { DiagnosticsClient, DiagnosticsState } from '../diagnostics/diagnosticsClient';
import type { StorageClient, StorageState } from '../storage';
import { createControllers } from '../controllers';
import { createGuideController, type GuideController } from '../controllers/guideController';
import { Root } from './Root';
import { FatalRecoveryScreen } from './FatalRecoveryScreen';
import { installFakeHost, removeFakeHost } from '../host/fakeHost';
import { cleanUpScreens, fakeStorage as frameStorage, mount, startInEnglish } from './testFrame';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The storage stand-in, patch first: most tests here change its state, few its data.
const fakeStorage = (patch: Partial<StorageState> = {}, data: Partial<AppData> = {}) => frameStorage(data, patch);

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

let container: HTMLElement;
let unmountScreen: () => Promise<void>;

async function render(storage: StorageClient, diagnostics: DiagnosticsClient, guide?: GuideController, now?: Date) {
  const controllers = createControllers({ storage, diagnostics, guide, now });
  ({ container, unmount: unmountScreen } = await mount(<Root controllers={controllers} />));
  return controllers;
}

const $ = (selector: string) => container.querySelector(selector) as HTMLElement | null;
const byText = (text: string) =>
  [...container.querySelectorAll('button')].find((b) => b.textContent?.trim() === text) as HTMLButtonElement;

beforeAll(startInEnglish);

afterEach(cleanUpScreens);

describe('the frame', () => {
  it('shows the loading state and a disabled focus button until the data is loaded', async () => {
    const storage = fakeStorage({ loaded: false, saveState: 'loading' });
    await render(storage.client, fakeDiagnostics(2));
    expect(container.textContent).toContain('Opening your Wendmoor schedule…');
    expect($('[data-testid="incident-notice"]')).toBeNull();
    expect(($('[data-guide="start-focus"]') as HTMLButtonElement).disabled).toBe(true);
    // No placeholder figures that change a moment later: no name, open time or save state yet.
    expect($('[data-testid="save-state"]')!.textContent).toBe('');
    expect($('[data-testid="open-time-value"]')!.textContent).toBe('');
    expect($('[data-testid="profile-name"]')).toBeNull();
    expect(container.textContent).not.toMatch(/Guest|100%|Saving…/);
    expect([...container.querySelectorAll('.avatar')].map((a) => a.textContent)).toEqual(['', '']);

    await act(async () => storage.set({ loaded: true, saveState: 'saved' }));
    expect($('[data-testid="save-state"]')!.textContent).toBe('Saved locally');
    expect($('[data-testid="open-time-value"]')!.textContent).not.toBe('');
    expect(container.textContent).not.toContain('Opening your Wendmoor schedule…');
    expect($('[data-testid="incident-notice"]')).not.toBeNull();
    expect(($('[data-guide="start-focus"]') as HTMLButtonElement).disabled).toBe(false);
  });

  it('draws the week from the start view, shut to input, and keeps that page when the document arrives', async () => {
    const event = { id: 'e1', date: '2026-03-04', start: '09:00', duration: 60, title: 'Swim', type: 'health' as const, note: '' };
    const storage = fakeStorage({ loaded: false, previewing: true, saveState: 'loading' }, { events: [event] });
    const { navigation } = await render(storage.client, fakeDiagnostics(2), undefined, new Date(2026, 2, 4, 8));
    const main = $('main')!;
    expect(container.textContent).not.toContain('Opening your Wendmoor schedule…');
    expect(main.hasAttribute('inert')).toBe(true);
    expect(main.getAttribute('aria-busy')).toBe('true');
    const page = $('[data-testid="page-calendar"]');
    expect(page).not.toBeNull();
    expect(page!.textContent).toContain('Swim');
    // The frame around it still waits for the document, and so does the incident notice.
    expect($('[data-testid="save-state"]')!.textContent).toBe('');
    expect($('[data-testid="incident-notice"]')).toBeNull();
    // Only the week is drawn from the view: another page waits for the whole document.
    await act(async () => navigation.navigate('projects'));
    expect(container.textContent).toContain('Opening your Wendmoor schedule…');
    await act(async () => navigation.navigate('calendar'));
    const week = $('[data-testid="page-calendar"]');
    expect(week!.textContent).toContain('Swim');

    await act(async () => storage.set({ loaded: true, previewing: false, saveState: 'saved' }));
    expect(main.hasAttribute('inert')).toBe(false);
    expect(main.getAttribute('aria-busy')).toBe('false');
    expect($('[data-testid="page-calendar"]')).toBe(week);
    expect($('[data-testid="incident-notice"]')).not.toBeNull();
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

  it('lists results nearest the shown week with more on request, and a chosen one moves the week', async () => {
    const walk = (id: string, date: string) => ({ id, date, start: '07:15', duration: 30, title: `Walk ${id}`, type: 'life' as const, note: '' });
    const events = [
      ...Array.from({ length: 8 }, (_, i) => walk(`w${i}`, `2027-01-${String(10 + i).padStart(2, '0')}`)),
      walk('past', '2026-11-02'),
      // A slot of a weekly series moved from Monday 21 to Wednesday 23 December.
      { ...walk('series', '2026-12-07'), recurrence: { frequency: 'weekly' as const, excludedDates: ['2026-12-21'] } },
      { ...walk('moved', '2026-12-23'), recurrenceSourceId: 'series', recurrenceOriginalDate: '2026-12-21' },
    ];
    const controllers = await render(fakeStorage({}, { events }).client, fakeDiagnostics(), undefined, new Date(2026, 11, 15, 10));
    await act(async () => ($('.search .icon-button') as HTMLButtonElement).click());
    const field = () => $('.search input') as HTMLInputElement;
    const rows = () => [...container.querySelectorAll('.search-results li')].map((li) => li.textContent);
    // One space is a query like any other: the list shows what the grid keeps.
    await act(async () => setValue(field(), ' '));
    expect(rows()).toHaveLength(6);
    expect(rows().slice(0, 3)).toEqual([
      'Walk seriesMon, Dec 14, 2026 · 07:15',
      'Walk movedWed, Dec 23, 2026 · 07:15',
      'Walk w0Sun, Jan 10, 2027 · 07:15',
    ]);
    await act(async () => byText('Show 5 more').click());
    expect(rows()).toHaveLength(11);
    expect(rows().at(-1)).toBe('Walk pastMon, Nov 2, 2026 · 07:15');
    expect(byText('Show 0 more')).toBeUndefined();

    await act(async () => (container.querySelectorAll<HTMLButtonElement>('.search-results li button')[1]!).click());
    const { anchor } = controllers.navigation.getSnapshot();
    expect([anchor.getFullYear(), anchor.getMonth(), anchor.getDate()]).toEqual([2026, 11, 23]);
    expect(controllers.eventEdit.getSnapshot().eventModal?.initial).toMatchObject({ id: 'moved', date: '2026-12-23' });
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

  it('names a full browser storage in the sidebar and the settings, and offers the export there', async () => {
    const storage = fakeStorage({ saveState: 'error', storageFull: true, canChooseDirectory: false });
    const exportData = vi.fn(async () => true);
    Object.assign(storage.client, { exportData });
    const controllers = await render(storage.client, fakeDiagnostics());
    expect($('[data-testid="save-state"]')!.textContent).toBe('Browser storage full');
    await act(async () => byText('Settings').click());
    expect(container.textContent).toContain('Browser local storage · Storage full');
    await act(async () => controllers.navigation.setSettingsPage('data'));
    const row = $('[data-testid="save-state-row"]')!;
    expect(row.textContent).toContain("The browser's storage for this page is full");
    expect(row.textContent).toContain('the desktop app has no such limit');
    expect(row.querySelector('button')!.textContent).toBe('Export JSON');
    await act(async () => row.querySelector('button')!.click());
    expect(exportData).toHaveBeenCalledOnce();

    // Any other failure keeps its own words.
    await act(async () => storage.set({ storageFull: false }));
    expect($('[data-testid="save-state"]')!.textContent).toBe('Could not save');
    expect($('[data-testid="save-state-row"]')!.textContent).toContain('Data has not been saved');
  });

  it('opens the settings root whenever settings is chosen again', async () => {
    await render(fakeStorage().client, fakeDiagnostics());
    await act(async () => byText('Settings').click());
    expect(container.querySelector('h1')!.textContent).toBe('Settings');
    expect(container.querySelector('.breadcrumb')).toBeNull();
  });
});

describe('the frame for keyboard and assistive technology', () => {
  afterEach(() => removeFakeHost());

  it.each([
    ['数据文件不是有效的 JSON: [json.exception.parse_error.101] parse error', 'DATA_FILE_INVALID', 'en', 'The data file is damaged or is not a Wendmoor data file'],
    ['数据文件不是有效的 JSON: [json.exception.parse_error.101] parse error', 'DATA_FILE_INVALID', 'zh-CN', '数据文件已损坏，或不是 Wendmoor 的数据文件'],
    ['无法读取数据文件: Permission denied (os error 13)', 'DATA_FILE_UNREADABLE', 'en', 'The data file or its folder cannot be read'],
    ['无法读取数据文件: Permission denied (os error 13)', 'DATA_FILE_UNREADABLE', 'zh-CN', '无法读取数据文件或其所在文件夹'],
    ['newer-version', 'newer-version', 'en', 'saved by a newer version of Wendmoor'],
    ['newer-version', 'newer-version', 'zh-CN', '由更新版本的 Wendmoor 保存'],
    ['REVISION_CONFLICT', 'REVISION_CONFLICT', 'en', 'changed by another program or device'],
    ['REVISION_CONFLICT', 'REVISION_CONFLICT', 'zh-CN', '已被其他程序或设备修改'],
    ['load-failed', null, 'en', 'The data file could not be opened.'],
  ] as const)('explains %j (%s) in %s above the words of the error, and takes focus as an alert', async (error, code, language, sentence) => {
    await applyLanguage(language);
    await render(fakeStorage({ storageError: error, storageErrorCode: code, saveState: 'error' }).client, fakeDiagnostics());
    const panel = $('[data-testid="storage-recovery"]')!;
    expect($('[data-testid="storage-reason"]')!.textContent).toContain(sentence);
    expect($('[data-testid="storage-error"]')!.textContent).toBe(error);
    expect(panel.getAttribute('role')).toBe('alert');
    expect(document.activeElement).toBe(panel);
  });

  it('offers on the recovery screen only what can work: no folder choice or diagnostics export in the browser', async () => {
    await render(fakeStorage({ storageError: 'x', saveState: 'error', canChooseDirectory: false }).client, fakeDiagnostics());
    const labels = () => [...container.querySelectorAll('[data-testid="storage-recovery"] button')].map((b) => b.textContent);
    expect(labels()).toEqual(['Retry', 'Restore from JSON']);
    expect($('[data-testid="storage-recovery"]')!.textContent).toContain('restore a backup file');
    await unmountScreen();

    installFakeHost({});
    await render(fakeStorage({ storageError: 'x', saveState: 'error' }).client, fakeDiagnostics());
    expect(labels()).toEqual(['Retry', 'Restore from JSON', 'Choose new location', 'Export diagnostics']);
  });

  it('closes the search with Escape onto its button, announces an empty result and names its parts apart', async () => {
    const event = { id: 'e1', date: '2026-12-14', start: '18:30', duration: 45, title: 'Evening walk', type: 'life' as const, note: '' };
    await render(fakeStorage({}, { events: [event] }).client, fakeDiagnostics());
    const toggle = container.querySelector('.search .icon-button') as HTMLButtonElement;
    expect(toggle.getAttribute('aria-label')).toBe('Search');
    await act(async () => toggle.click());
    const field = container.querySelector('.search input') as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    expect(toggle.getAttribute('aria-label')).toBe('Close search');
    const status = container.querySelector('.search [role="status"]')!;
    expect(status.textContent).toBe('');
    await act(async () => setValue(field, 'nothing like it'));
    expect(status.textContent).toBe('No matching events');
    await act(async () => setValue(field, 'walk'));
    expect(status.textContent).toBe('Search results: 1');
    expect(container.querySelector('.search-results ul')!.getAttribute('aria-label')).toBe('Search results');
    const result = container.querySelector('.search-results button') as HTMLButtonElement;
    result.focus();
    await act(async () => result.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    expect(container.querySelector('.search input')).toBeNull();
    expect(document.activeElement).toBe(toggle);
    await act(async () => toggle.click());
    const again = container.querySelector('.search input') as HTMLInputElement;
    await act(async () => again.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    expect(container.querySelector('.search input')).toBeNull();
    expect(document.activeElement).toBe(toggle);
  });

  it.each([
    ['Guest', 'Guest'],
    ['  ', null],
  ])('names both profile buttons by the shown name %j and describes them as editing it', async (name, label) => {
    await render(fakeStorage({}, { profileName: name }).client, fakeDiagnostics());
    for (const button of [$('[data-testid="profile-name"]')!, $('.top-bar .avatar')!]) {
      expect(button.getAttribute('aria-label')).toBe(label);
      expect(document.getElementById(button.getAttribute('aria-describedby')!)!.textContent).toBe('Edit your name');
    }
  });

  it('leads with a skip link that moves focus to the main content', async () => {
    await render(fakeStorage().client, fakeDiagnostics());
    const link = container.querySelector('.app-frame > :first-child') as HTMLAnchorElement;
    expect(link.textContent).toBe('Skip to main content');
    await act(async () => link.click());
    expect(document.activeElement).toBe(container.querySelector('main'));
  });

  it('shows the fatal screen as the main content with a level-one heading, focused, and no export outside the host', async () => {
    const actions = { restart: vi.fn(), exportLogs: vi.fn(async () => true), record: vi.fn() };
    ({ container } = await mount(<FatalRecoveryScreen actions={actions} />));
    const main = container.querySelector('main')!;
    expect(main.querySelector('h1')!.textContent).toBe('The app ran into a problem');
    expect(document.activeElement).toBe(main.querySelector('[role="alert"]'));
    expect([...main.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Restart app']);
  });
});

// React tracks input values itself; set through the native setter so it sees the change.
function setValue(input: HTMLInputElement, value: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  setter.call(input, value);
  input.dispatchEvent(new Event('input', { bubbles: true }));
}
