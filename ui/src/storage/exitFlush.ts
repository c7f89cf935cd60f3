// The host asks the page to write its pending change before the window closes
// or the process quits (a bounded wait on its side); without this a change
// made a moment before closing would never reach the disk.

import type { StorageClient } from './storageClient';

export interface ExitHookHost {
  __wendmoorBeforeExit?: () => Promise<void>;
}

/** Defines the hook the host awaits before exit; returns a function that removes it again. */
export function installExitFlush(
  storageClient: Pick<StorageClient, 'flush'>,
  host: ExitHookHost = globalThis as ExitHookHost,
): () => void {
  const hook = (): Promise<void> => storageClient.flush();
  host.__wendmoorBeforeExit = hook;
  return () => {
    if (host.__wendmoorBeforeExit === hook) delete host.__wendmoorBeforeExit;
  };
}
