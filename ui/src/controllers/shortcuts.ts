// Whether the keyboard shortcuts sheet is open; it opens from "?", the top
// bar and the settings page.

import { createStore, type ReadableStore } from './store';

export interface ShortcutSheet extends ReadableStore<{ open: boolean }> {
  open(): void;
  close(): void;
  toggle(): void;
}

export function createShortcutSheet(): ShortcutSheet {
  const store = createStore({ open: false });
  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    open: () => store.set((s) => (s.open ? s : { open: true })),
    close: () => store.set((s) => (s.open ? { open: false } : s)),
    toggle: () => store.set((s) => ({ open: !s.open })),
  };
}
