// The host asks the page to write its pending change before the window closes
// or the process quits, and waits as long as that takes; without this a
// change made a moment before closing would never reach the disk. While it
// waits the frame says so, since a large document can take a while.

import type { StorageClient } from './storageClient';

export interface ExitHookHost {
  __wendmoorBeforeExit?: () => Promise<void>;
}

type ExitFlushClient = Pick<StorageClient, 'flush' | 'getSnapshot' | 'retrySave'>;

/** Whether the page is writing its last change before the window goes. */
export interface ExitProgress {
  saving: boolean;
}

const listeners = new Set<() => void>();
let progress: ExitProgress = { saving: false };

function setProgress(next: ExitProgress): void {
  if (next.saving === progress.saving) return;
  progress = next;
  for (const listener of listeners) listener();
}

export const exitProgress = {
  getSnapshot: (): ExitProgress => progress,
  subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
};

/** Defines the hook the host awaits before exit; returns a function that removes it again. */
export function installExitFlush(storageClient: ExitFlushClient, host: ExitHookHost = globalThis as ExitHookHost): () => void {
  const hook = async (): Promise<void> => {
    // 'loading' covers both a change still inside its autosave delay and a save on its way.
    if (storageClient.getSnapshot().saveState === 'loading') setProgress({ saving: true });
    try {
      await storageClient.flush();
      // One more unforced attempt after a failed save (a full disk may have been
      // cleared since); a conflict would only fail again, and the revision rule
      // keeps a retry from overwriting anything.
      const { saveState, saveConflict } = storageClient.getSnapshot();
      if (saveState === 'error' && !saveConflict) await storageClient.retrySave().catch(() => undefined);
    } finally {
      setProgress({ saving: false });
    }
  };
  host.__wendmoorBeforeExit = hook;
  return () => {
    if (host.__wendmoorBeforeExit === hook) delete host.__wendmoorBeforeExit;
  };
}
