// Storage through the host's commands: the primary data file, the data folder
// and the legacy key-value store "wendmoor.json" of earlier versions.

import type { DocumentEnvelope } from '@core/envelope';
import { defaultExportFileName, parseEnvelope } from '@core/envelope';
import type { LanguagePreference } from '@core/records';
import { startViewFor } from '@core/startView';
import { benchMark } from '../host/benchMark';
import { invoke } from '../host/bridge';
import { documentPartsInSlices } from './documentText';
import type {
  DirectoryOperations,
  DirectorySelection,
  LegacyValues,
  LoadedDocument,
  StartViewOperations,
  StorageAdapter,
} from './adapter';
import { legacyLanguage } from './adapter';
import type { ConflictCopy, ConflictCopyOperations } from './syncMerge';

const LEGACY_STORE = 'wendmoor.json';
const LEGACY_APP_DATA = 'app-data';
const LEGACY_GUIDE_STATE = 'guide-state';
const LEGACY_LANGUAGE = 'language-preference';

// The store is reopened for every legacy operation; the host hands out a resource id.
function openLegacyStore(): Promise<number> {
  return invoke<number>('plugin:store|load', { path: LEGACY_STORE, options: { autoSave: true, defaults: {} } });
}

async function readLegacyKey(rid: number, key: string): Promise<unknown> {
  const answer = await invoke<unknown>('plugin:store|get', { rid, key });
  if (!Array.isArray(answer) || answer[1] !== true) return null;
  return answer[0] ?? null;
}

async function deleteLegacyKey(key: string): Promise<void> {
  const rid = await openLegacyStore();
  await invoke('plugin:store|delete', { rid, key });
  await invoke('plugin:store|save', { rid });
}

function checkedDocument(document: unknown): DocumentEnvelope | null {
  return document === null || document === undefined ? null : parseEnvelope(document);
}

export function createHostAdapter(
  now: () => Date = () => new Date(),
): StorageAdapter & DirectoryOperations & ConflictCopyOperations & StartViewOperations {
  return {
    async load(): Promise<LoadedDocument> {
      const snapshot = await invoke<{ directory: string; document: unknown }>('load_primary_document');
      benchMark('load-received');
      const document = checkedDocument(snapshot.document);
      benchMark('load-checked');
      return { directory: snapshot.directory, document };
    },

    async loadStartView(at) {
      try {
        const view = startViewFor(await invoke<unknown>('load_start_view'), at);
        benchMark(view === null ? 'start-view-none' : 'start-view-received');
        return view;
      } catch {
        return null;
      }
    },

    async keepStartView(view) {
      await invoke('keep_start_view', { revision: view.document.revision }, JSON.stringify(view));
    },

    async loadLegacy(onSent?: () => void): Promise<LegacyValues> {
      const rid = await openLegacyStore();
      const reads = Promise.all([
        readLegacyKey(rid, LEGACY_APP_DATA),
        readLegacyKey(rid, LEGACY_GUIDE_STATE),
        readLegacyKey(rid, LEGACY_LANGUAGE),
      ]);
      onSent?.();
      const [appData, guideState, language] = await reads;
      return { appData, guideState, languagePreference: legacyLanguage(language) };
    },

    async save(envelope, expectedRevision, force = false) {
      benchMark('save-start');
      const begun = performance.now();
      // Written here in slices, in the file's own format: the host checks the
      // text and writes it without building the document again.
      const parts = await documentPartsInSlices(envelope, {
        onSlices: (longest, count) => benchMark(`save-slices-longest-ms=${longest.toFixed(1)}-count=${count}`),
      });
      benchMark(`save-serialised-after-ms=${(performance.now() - begun).toFixed(1)}`);
      const posting = performance.now();
      // The bridge posts the first part before invoke returns, the others
      // each in a later task.
      const saved = invoke('save_primary_document', { expectedRevision, force }, parts);
      benchMark(`save-posted-after-ms=${(performance.now() - posting).toFixed(1)}`);
      await saved;
      benchMark('save-replied');
    },

    export(envelope) {
      return invoke<boolean>('export_json_document', { defaultFileName: defaultExportFileName(now()), document: envelope });
    },

    async chooseRestore() {
      return checkedDocument(await invoke<unknown>('choose_json_document'));
    },

    async replace(envelope) {
      await invoke('replace_primary_document', { document: envelope });
    },

    async writeLegacyLanguage(preference: LanguagePreference) {
      const rid = await openLegacyStore();
      await invoke('plugin:store|set', { rid, key: LEGACY_LANGUAGE, value: preference });
      await invoke('plugin:store|save', { rid });
    },

    clearLegacyAppData: () => deleteLegacyKey(LEGACY_APP_DATA),
    clearLegacyGuideState: () => deleteLegacyKey(LEGACY_GUIDE_STATE),
    clearLegacyLanguage: () => deleteLegacyKey(LEGACY_LANGUAGE),

    async deleteDocument() {
      await invoke('delete_saved_data');
    },

    async selectDirectory(): Promise<DirectorySelection | null> {
      const selection = await invoke<{ selectionId: number; directory: string; document: unknown } | null>(
        'select_data_directory',
      );
      if (selection === null) return null;
      return { selectionId: selection.selectionId, directory: selection.directory, document: checkedDocument(selection.document) };
    },

    async cancelDirectorySelection(selectionId) {
      await invoke('cancel_data_directory_selection', { selectionId });
    },

    async moveDirectory(selectionId, envelope, replace) {
      await invoke('move_data_directory', { selectionId, document: envelope, replace });
    },

    async activateDirectory(selectionId) {
      await invoke('use_existing_directory', { selectionId });
    },

    readConflictCopies: () => invoke<ConflictCopy[]>('read_conflict_copies'),

    async setAsideConflictCopy(name) {
      await invoke('set_aside_conflict_copy', { name });
    },
  };
}
