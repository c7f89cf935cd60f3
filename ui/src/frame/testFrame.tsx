// A whole frame over in-memory clients, and the mounting, clean-up and input
// helpers every screen test shares.
import { act, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { vi } from 'vitest';
import { emptyGuideState } from '@core/guide';
import { defaultAppData, type AppData, type CalendarEvent } from '@core/records';
import { reduceAppData, type ScheduleAction } from '@core/reducer';
import type { DiagnosticsClient, DiagnosticsState } from '../diagnostics/diagnosticsClient';
import type { StorageClient, StorageState } from '../storage';
import { createControllers, type Controllers } from '../controllers';
import { applyLanguage, initLocalization } from '../i18n';
import { Root } from './Root';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** Every screen test starts in English, whatever the machine's languages (a `beforeAll`). */
export function startInEnglish() {
  return initLocalization({ readLegacyLanguage: () => 'en', hostLocale: null, browserLanguages: () => ['en'] });
}

const unmounts: (() => Promise<void>)[] = [];

export interface Screen {
  container: HTMLElement;
  /** Renders again into the same root, as a parent passing new props would. */
  render(node: ReactNode): Promise<void>;
  unmount(): Promise<void>;
}

/** Renders a node into a fresh container in the document, until `cleanUpScreens` or its own unmount. */
export async function mount(node: ReactNode): Promise<Screen> {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  const render = async (next: ReactNode) => act(async () => root.render(next));
  await render(node);
  let mounted = true;
  const unmount = async () => {
    if (!mounted) return;
    mounted = false;
    await act(async () => root.unmount());
    container.remove();
  };
  unmounts.push(unmount);
  return { container, render, unmount };
}

/** Unmounts everything the test rendered and returns to English (an `afterEach`). */
export async function cleanUpScreens(): Promise<void> {
  while (unmounts.length > 0) await unmounts.pop()!();
  await applyLanguage('en');
}

export function fakeStorage(data: Partial<AppData> = {}, patch: Partial<StorageState> = {}) {
  const appData = { ...defaultAppData('Guest'), ...data };
  let state: StorageState = {
    completeData: { appData, guideState: emptyGuideState(), languagePreference: 'system' },
    data: appData,
    guideState: emptyGuideState(),
    languagePreference: 'system',
    loaded: true,
    previewing: false,
    saveState: 'saved',
    saveConflict: false,
    storageDirectory: '/data',
    storageError: '',
    languageSaveFailed: false,
    initialGuidePresentation: null,
    canChooseDirectory: true,
    mergeDecisions: [],
    syncNotice: null,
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
    replaceAppData: vi.fn((appData: AppData) => set({ data: appData })),
    restoreData: vi.fn(async () => false),
    changeDirectory: vi.fn(async () => 'cancelled' as const),
    dismissSyncNotice: vi.fn(() => set({ syncNotice: null })),
  } as unknown as StorageClient;
  return { client, set, data: () => state.data };
}

function fakeDiagnostics(): DiagnosticsClient {
  const state: DiagnosticsState = { loaded: true, enabled: true, incidentCount: null };
  return {
    subscribe: () => () => {},
    getSnapshot: () => state,
    record: vi.fn(),
  } as unknown as DiagnosticsClient;
}

/** A focus record of nine o'clock, for project "a" unless named. */
export function focusOn(id: string, date: string, duration: number, projectId = 'a'): CalendarEvent {
  return { id, date, start: '09:00', duration, title: 'Work', type: 'focus', note: '', projectId };
}

export interface TestFrame {
  container: HTMLElement;
  controllers: Controllers;
  storage: ReturnType<typeof fakeStorage>;
  clock: { now: () => number; set: (at: Date) => void };
  confirm: ReturnType<typeof vi.fn>;
  $: (selector: string) => HTMLElement | null;
  button: (name: string) => HTMLButtonElement;
  unmount: () => Promise<void>;
}

export async function renderFrame(data: Partial<AppData> = {}, at = new Date(2026, 2, 4, 9, 0)): Promise<TestFrame> {
  const storage = fakeStorage(data);
  let now = at.getTime();
  const clock = { now: () => now, set: (moment: Date) => void (now = moment.getTime()) };
  const confirm = vi.fn((_message: string) => true);
  const controllers = createControllers({ storage: storage.client, diagnostics: fakeDiagnostics(), clock, confirm, now: at });
  const { container, unmount: unmountRoot } = await mount(<Root controllers={controllers} />);
  // The frame's focus ticker stops with it, whoever unmounts it.
  const unmount = async () => {
    controllers.focus.dispose();
    await unmountRoot();
  };
  unmounts.push(unmount);
  const $ = (selector: string) => document.querySelector(selector) as HTMLElement | null;
  // By accessible name: aria-label, else the text.
  const button = (name: string) => {
    const found = [...document.querySelectorAll('button')].find(
      (b) => (b.getAttribute('aria-label') ?? b.textContent?.trim()) === name,
    );
    if (!found) throw new Error(`no button named ${name}`);
    return found as HTMLButtonElement;
  };
  return {
    container,
    controllers,
    storage,
    clock,
    confirm,
    $,
    button,
    unmount,
  };
}

export async function click(element: HTMLElement) {
  await act(async () => element.click());
}

// React listens for the native input event; set the value the way a user's
// typing does.
export async function typeInto(element: HTMLInputElement | HTMLTextAreaElement, value: string) {
  const prototype = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  await act(async () => {
    Object.getOwnPropertyDescriptor(prototype, 'value')!.set!.call(element, value);
    element.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

export async function choose(select: HTMLSelectElement, value: string) {
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')!.set!.call(select, value);
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

/** The control labelled by a <label for> with this text inside the given root. */
export function labelled<T extends HTMLElement>(root: ParentNode, text: string): T {
  const label = [...root.querySelectorAll('label')].find((l) => l.textContent?.trim() === text);
  if (!label) throw new Error(`no label ${text}`);
  const control = document.getElementById(label.htmlFor);
  if (!control) throw new Error(`label ${text} names nothing`);
  return control as T;
}
