// The storage adapter is chosen here, once, when the interface starts.

import { isInsideHost } from '../host/bridge';
import type { AnyStorageAdapter } from './adapter';
import { createBrowserAdapter } from './browserAdapter';
import { createHostAdapter } from './hostAdapter';

export function createStorageAdapter(): AnyStorageAdapter {
  return isInsideHost() ? createHostAdapter() : createBrowserAdapter();
}

export type * from './adapter';
export { hasDirectoryOperations, hasStartViewOperations, legacyLanguage } from './adapter';
export { BROWSER_KEYS, createBrowserAdapter } from './browserAdapter';
export { createHostAdapter } from './hostAdapter';
export { exitProgress, installExitFlush } from './exitFlush';
export * from './storageClient';
