import { createStore, type ReadableStore } from './store';
import type { Page, SettingsPage, WhitespaceDisplay } from './types';

export type TextModal = { kind: 'profile'; value: string } | null;

export interface NavigationState {
  activePage: Page;
  settingsPage: SettingsPage;
  /** The moment whose week the week page, insights and the sidebar describe. */
  anchor: Date;
  whitespaceDisplay: WhitespaceDisplay;
  textModal: TextModal;
}

export interface Navigation extends ReadableStore<NavigationState> {
  navigate(page: Page): void;
  setSettingsPage(page: SettingsPage): void;
  setAnchor(anchor: Date): void;
  setWhitespaceDisplay(mode: WhitespaceDisplay): void;
  openProfile(currentName: string): void;
  closeTextModal(): void;
}

// Where the user is in the frame. Lives for the run and is never saved.
export function createNavigation(now: Date = new Date()): Navigation {
  const store = createStore<NavigationState>({
    activePage: 'calendar',
    settingsPage: 'root',
    anchor: now,
    whitespaceDisplay: 'rate',
    textModal: null,
  });
  const patch = (change: Partial<NavigationState>) => store.set((s) => ({ ...s, ...change }));
  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    navigate(page) {
      patch(page === 'settings' ? { activePage: page, settingsPage: 'root' } : { activePage: page });
    },
    setSettingsPage: (settingsPage) => patch({ settingsPage }),
    setAnchor(anchor) {
      if (anchor.getTime() === store.getSnapshot().anchor.getTime()) return;
      patch({ anchor: new Date(anchor.getTime()) });
    },
    setWhitespaceDisplay: (whitespaceDisplay) => patch({ whitespaceDisplay }),
    openProfile: (value) => patch({ textModal: { kind: 'profile', value } }),
    closeTextModal: () => patch({ textModal: null }),
  };
}
