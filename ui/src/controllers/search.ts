import { createStore, type ReadableStore } from './store';

export interface SearchState {
  open: boolean;
  query: string;
}

export interface Search extends ReadableStore<SearchState> {
  /** Open the field; closing it with the toggle clears the query. */
  toggle(): void;
  setQuery(query: string): void;
  /** Close and keep the query, as after choosing a result. */
  close(): void;
}

export function createSearch(): Search {
  const store = createStore<SearchState>({ open: false, query: '' });
  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    toggle: () => store.set((s) => (s.open ? { open: false, query: '' } : { ...s, open: true })),
    setQuery: (query) => store.set((s) => (s.query === query ? s : { ...s, query })),
    close: () => store.set((s) => (s.open ? { ...s, open: false } : s)),
  };
}
