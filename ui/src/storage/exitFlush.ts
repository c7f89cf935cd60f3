// The host asks the page to write its pending change before the window closes
// or the process quits (a bounded wait on its side); without this a change
// made a moment before closing would never reach the disk.

import type { StorageClient } from './storageClient';

export interface ExitHookHost {
  __wendmoorBeforeExit?: () => Promise<void>;
}

/** Defines the hook the host awaits before exit; returns a function that removes it again. */
export function installExitFlush(
  storageClient: Pick<StorageClient, 'flush' | 'getSnapshot' | 'retrySave'>,
  host: ExitHookHost = globalThis as ExitHookHost,
): () => void {
  const hook = async (): Promise<void> => {
    await storageClient.flush();
    // One more unforced attempt after a failed save (a full disk may have been
    // cleared since); a conflict would only fail again, and the revision rule
    // keeps a retry from overwriting anything.
    const { saveState, saveConflict } = storageClient.getSnapshot();
    if (saveState === 'error' && !saveConflict) await storageClient.retrySave().catch(() => undefined);
  };
  host.__wendmoorBeforeExit = hook;
  return () => {
    if (host.__wendmoorBeforeExit === hook) delete host.__wendmoorBeforeExit;
  };
}
