import { describe, expect, it } from 'vitest';
import { freshCompleteData } from '@core/startup';
import { installLeaveGuard } from './leaveGuard';
import { createStorageStore, type StatePatch } from './storageState';

// True when leaving the page now would be stopped to ask first.
function asksBeforeLeaving(target: EventTarget): boolean {
  const event = new Event('beforeunload', { cancelable: true });
  // Node's Event lacks the writable returnValue of a browser's BeforeUnloadEvent.
  Object.defineProperty(event, 'returnValue', { value: true, writable: true });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

describe('the leave-page guard', () => {
  it.each<[string, StatePatch, boolean]>([
    ['still loading', { loaded: false, saveState: 'loading' }, false],
    ['loaded and saved', { loaded: true, saveState: 'saved' }, false],
    ['a change waiting or being written', { loaded: true, saveState: 'loading' }, true],
    ['a failed save', { loaded: true, saveState: 'error' }, true],
    ['data that never loaded', { loaded: true, saveState: 'error', storageError: 'unreadable' }, true],
  ])('%s: asks first = %s', (_case, patch, asks) => {
    const target = new EventTarget();
    const store = createStorageStore(freshCompleteData('Ada'), false);
    installLeaveGuard(target, store);
    store.update(patch);
    expect(asksBeforeLeaving(target)).toBe(asks);
  });

  it('follows the state both ways and is gone for good once removed', () => {
    const target = new EventTarget();
    const store = createStorageStore(freshCompleteData('Ada'), false);
    const remove = installLeaveGuard(target, store);
    store.update({ loaded: true, saveState: 'loading' });
    expect(asksBeforeLeaving(target)).toBe(true);
    store.update({ saveState: 'saved' });
    expect(asksBeforeLeaving(target)).toBe(false);
    store.update({ saveState: 'loading' });
    remove();
    expect(asksBeforeLeaving(target)).toBe(false);
    store.update({ saveState: 'error' });
    expect(asksBeforeLeaving(target)).toBe(false);
  });
});
