// The host asks the page to write its pending change before the window closes
// or the process quits, and waits as long as that takes; without this a
// change made a moment before closing would never reach the disk. While it
// waits the frame says so, since a large document can take a while. When the
// change cannot be written, the answer says so and a close from the window
// does not happen behind the user's back.

import type { StorageClient } from './storageClient';

export interface ExitHookHost {
  /** Resolves true when nothing is left unwritten (or the user chose to close without it). */
  __wendmoorBeforeExit?: () => Promise<boolean>;
}

type ExitFlushClient = Pick<StorageClient, 'flush' | 'getSnapshot' | 'retrySave'>;

export interface ExitProgress {
  /** The last change is being written before the window goes. */
  saving: boolean;
  /** It could not be written: the window stayed open and asks what to do. */
  unsaved: boolean;
}

const listeners = new Set<() => void>();
let progress: ExitProgress = { saving: false, unsaved: false };
let closeWithoutSaving = false;

function setProgress(next: Partial<ExitProgress>): void {
  const merged = { ...progress, ...next };
  if (merged.saving === progress.saving && merged.unsaved === progress.unsaved) return;
  progress = merged;
  for (const listener of listeners) listener();
}

export const exitProgress = {
  getSnapshot: (): ExitProgress => progress,
  subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
  /** The user keeps the window open after a failed last save. */
  keepOpen(): void {
    setProgress({ unsaved: false });
  },
  /** The user closes although the last change is not on disk. */
  closeWithoutSaving(close: () => void = () => window.close()): void {
    closeWithoutSaving = true;
    setProgress({ unsaved: false });
    close();
  },
};

/** Defines the hook the host awaits before exit; returns a function that removes it again. */
export function installExitFlush(storageClient: ExitFlushClient, host: ExitHookHost = globalThis as ExitHookHost): () => void {
  const hook = async (): Promise<boolean> => {
    // 'loading' covers both a change still inside its autosave delay and a save on its way.
    if (storageClient.getSnapshot().saveState === 'loading') setProgress({ saving: true, unsaved: false });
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
    const saved = storageClient.getSnapshot().saveState !== 'error' || closeWithoutSaving;
    if (!saved) setProgress({ unsaved: true });
    return saved;
  };
  host.__wendmoorBeforeExit = hook;
  return () => {
    if (host.__wendmoorBeforeExit === hook) delete host.__wendmoorBeforeExit;
  };
}
