// Data that is already on disk (an adopted folder's, a restored backup) or
// deliberately absent (after a reset) replaces the data in memory. No save of
// the old data may land after the replacement, and none is written for it.

import type { CompleteData, DocumentEnvelope, EnvelopeSummary } from '@core/envelope';
import { createEnvelope, summarizeEnvelope } from '@core/envelope';
import { settleRunningFocus } from '@core/focus';
import { GETTING_STARTED_GUIDE, ensureGuideRun } from '@core/guide';
import { freshCompleteData } from '@core/startup';
import type { Confirm, StorageParts } from './parts';
import type { StatePatch } from './storageState';

/** Installs new data with its stored revision; no autosave follows. */
function install({ autosave, store, noteStored }: StorageParts, completeData: CompleteData, revision: string | null, savedAt: string): void {
  autosave.cancel();
  autosave.setRevision(revision);
  // A merge from now on starts from the installed data, not from what it replaced.
  noteStored({ data: completeData, savedAt });
  store.update({ completeData });
}

function finishInstall(parts: StorageParts, installed: CompleteData, patch: StatePatch): void {
  const { autosave, store } = parts;
  store.update({ ...patch, loaded: true, saveState: autosave.pending ? 'loading' : 'saved' });
  // A change made while the language was switching could not be scheduled under a storage error.
  if (store.getSnapshot().completeData !== installed && !autosave.scheduled) autosave.schedule();
}

export async function adoptDocument(parts: StorageParts, envelope: DocumentEnvelope): Promise<void> {
  const { autosave, language } = parts;
  await parts.ready;
  await autosave.stop();
  const { appData } = envelope.data;
  const welcomed = appData.events.length > 0 || appData.projects.length > 0;
  const completeData: CompleteData = {
    ...envelope.data,
    guideState: ensureGuideRun(envelope.data.guideState, GETTING_STARTED_GUIDE, welcomed),
  };
  install(parts, completeData, envelope.revision, envelope.savedAt);
  await language.applyQuietly(completeData.languagePreference);
  // The data is installed by now: a failed mirror of the language is shown
  // as for a language change, not as a failure of the whole adoption.
  const mirrored = await language.mirror(completeData.languagePreference);
  finishInstall(parts, completeData, { saveConflict: false, storageError: '', languageSaveFailed: !mirrored });
}

export async function resetData(parts: StorageParts): Promise<void> {
  const { adapter, autosave, language } = parts;
  await parts.ready;
  await autosave.stop();
  await adapter.deleteDocument();
  await Promise.all([adapter.clearLegacyAppData(), adapter.clearLegacyGuideState(), adapter.clearLegacyLanguage()]);
  await language.apply('system');
  const completeData = freshCompleteData(parts.defaultProfileName());
  // Nothing is written until the next change, which then finds no file and expects none.
  install(parts, completeData, null, new Date().toISOString());
  finishInstall(parts, completeData, { saveConflict: false, storageError: '', languageSaveFailed: false });
}

export async function restoreData(parts: StorageParts, confirm: Confirm<[EnvelopeSummary]>): Promise<boolean> {
  const { adapter, autosave } = parts;
  await autosave.flush();
  const backup = await adapter.chooseRestore();
  if (backup === null) return false;
  if (!(await confirm(summarizeEnvelope(backup)))) return false;
  const envelope = createEnvelope(
    { ...backup.data, appData: settleRunningFocus(backup.data.appData, backup.savedAt) },
    'primary',
  );
  // No save of the old data may land after the replacement.
  await autosave.stop();
  await adapter.replace(envelope);
  await adoptDocument(parts, envelope);
  return true;
}
