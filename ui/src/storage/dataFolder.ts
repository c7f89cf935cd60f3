// Choosing another data folder (host only): move the data into an empty
// folder, adopt the data found in it, or replace that data with ours. Every
// way out that does not hand the selection to the host releases it.

import type { EnvelopeSummary } from '@core/envelope';
import { createEnvelope, summarizeEnvelope } from '@core/envelope';
import type { DirectoryOperations, StorageAdapter } from './adapter';
import { hasDirectoryOperations } from './adapter';
import { adoptDocument } from './installData';
import type { Confirm, StorageParts } from './parts';
import { OLD_PRIMARY_FILE_KEPT, STORAGE_UNAVAILABLE, isOldPrimaryKept } from './saveErrors';

export type DirectoryChangeOutcome = 'created' | 'replaced' | 'adopted' | 'cancelled';

type FolderAdapter = StorageAdapter & DirectoryOperations;

/**
 * Runs a host step that ends in the new folder; true when the old folder's
 * primary file stayed behind (the change still counts).
 */
async function keptOldPrimary(step: () => Promise<void>): Promise<boolean> {
  try {
    await step();
    return false;
  } catch (error) {
    if (!isOldPrimaryKept(error)) throw error;
    return true;
  }
}

async function moveTo(parts: StorageParts, adapter: FolderAdapter, selectionId: number, directory: string, replace: boolean): Promise<void> {
  const { autosave, store } = parts;
  const envelope = createEnvelope(store.getSnapshot().completeData, 'primary');
  // In the save queue, so that no save to the old folder runs beside the move.
  const kept = await autosave.exclusive(async () => {
    const result = await keptOldPrimary(() => adapter.moveDirectory(selectionId, envelope, replace));
    autosave.setRevision(envelope.revision);
    parts.noteStored(envelope);
    return result;
  });
  store.update({ storageDirectory: directory });
  if (kept) throw new Error(OLD_PRIMARY_FILE_KEPT);
}

export async function changeDirectory(
  parts: StorageParts,
  confirmAdopt: Confirm<[EnvelopeSummary]>,
  confirmReplace: Confirm<[]>,
): Promise<DirectoryChangeOutcome> {
  const { adapter, autosave, store } = parts;
  await autosave.flush();
  if (!hasDirectoryOperations(adapter)) return 'cancelled';
  const selection = await adapter.selectDirectory();
  if (selection === null) return 'cancelled';
  const { selectionId, directory, document } = selection;
  let handedOver = false;
  try {
    if (directory === store.getSnapshot().storageDirectory) return 'cancelled';
    await autosave.settled();
    // Under a storage error the data in memory is a placeholder: writing it
    // into the chosen folder would drop the unreadable file of the old one.
    const placeholderOnly = store.getSnapshot().storageError !== '';
    if (document === null && placeholderOnly) throw new Error(STORAGE_UNAVAILABLE);
    if (document === null) {
      handedOver = true;
      await moveTo(parts, adapter, selectionId, directory, false);
      return 'created';
    }
    if (await confirmAdopt(summarizeEnvelope(document))) {
      autosave.cancel();
      handedOver = true;
      const kept = await autosave.exclusive(() => keptOldPrimary(() => adapter.activateDirectory(selectionId)));
      store.update({ storageDirectory: directory });
      await adoptDocument(parts, document);
      if (kept) throw new Error(OLD_PRIMARY_FILE_KEPT);
      return 'adopted';
    }
    if (placeholderOnly || !(await confirmReplace())) return 'cancelled';
    handedOver = true;
    await moveTo(parts, adapter, selectionId, directory, true);
    return 'replaced';
  } finally {
    if (!handedOver) await adapter.cancelDirectorySelection(selectionId).catch(() => undefined);
  }
}
