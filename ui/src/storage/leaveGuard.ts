// While a change is not on disk, leaving the page (a reload, closing a
// browser tab) asks first.

import type { ReadableStore } from '../controllers/store';
import type { StorageState } from './storageState';

export type UnloadTarget = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;

function askBeforeLeaving(event: Event): void {
  event.preventDefault();
  (event as BeforeUnloadEvent).returnValue = '';
}

/** Keeps the guard in step with the storage state; returns the function that removes it for good. */
export function installLeaveGuard(target: UnloadTarget | null, store: ReadableStore<StorageState>): () => void {
  if (target === null) return () => {};
  let installed = false;
  const sync = (wanted: boolean) => {
    if (wanted === installed) return;
    if (wanted) target.addEventListener('beforeunload', askBeforeLeaving);
    else target.removeEventListener('beforeunload', askBeforeLeaving);
    installed = wanted;
  };
  const follow = () => {
    const { loaded, saveState } = store.getSnapshot();
    sync(loaded && saveState !== 'saved');
  };
  const unsubscribe = store.subscribe(follow);
  follow();
  return () => {
    unsubscribe();
    sync(false);
  };
}
