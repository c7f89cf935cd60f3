import { useSyncExternalStore } from 'react';

export interface ReadableStore<T> {
  getSnapshot(): T;
  subscribe(listener: () => void): () => void;
}

export interface Store<T> extends ReadableStore<T> {
  set(next: T | ((current: T) => T)): void;
  /** Drops every listener; the value stays readable. */
  clear(): void;
}

// A value with listeners; the same object back means nothing changed, so
// subscribers are not woken.
export function createStore<T>(initial: T): Store<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  return {
    getSnapshot: () => value,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    set(next) {
      const resolved = typeof next === 'function' ? (next as (current: T) => T)(value) : next;
      if (Object.is(resolved, value)) return;
      value = resolved;
      for (const listener of [...listeners]) listener();
    },
    clear: () => listeners.clear(),
  };
}

export function useStore<T>(store: ReadableStore<T>): T {
  return useSyncExternalStore(store.subscribe, store.getSnapshot);
}

/**
 * One part of a store's value: the component wakes only when that part
 * changes (compared with Object.is), not on every change of the store, so
 * `select` must return a part of the value as it is, never a new object.
 */
export function useStoreValue<T, V>(store: ReadableStore<T>, select: (value: T) => V): V {
  return useSyncExternalStore(store.subscribe, () => select(store.getSnapshot()));
}
