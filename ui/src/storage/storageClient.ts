// The storage client owns the user's data while the interface runs: it loads
// the primary document once, applies every change and hands the writing to
// autosave. It is a façade: the state is a small external store, and each
// flow (autosave, installing data from disk, the data folder, the leave-page
// guard, the language mirror) lives in a module of its own.

import type { CompleteData, DocumentEnvelope, EnvelopeSummary } from '@core/envelope';
import { createEnvelope } from '@core/envelope';
import type { GuideState } from '@core/guide';
import type { AppData, LanguageCode, LanguagePreference } from '@core/records';
import type { ScheduleAction } from '@core/reducer';
import type { StartView } from '@core/startView';
import { reduceAppData } from '@core/reducer';
import type { LegacyValues, StartupData } from '@core/startup';
import { freshCompleteData, isStoredAsIs, resolveStartupData } from '@core/startup';
import { benchMark } from '../host/benchMark';
import { errorCode, errorText } from '../host/bridge';
import { createLanguageMirror } from '../i18n/languageMirror';
import type { AnyStorageAdapter, LoadedDocument } from './adapter';
import { hasDirectoryOperations, hasStartViewOperations } from './adapter';
import { Autosave } from './autosave';
import { changeDirectory, type DirectoryChangeOutcome } from './dataFolder';
import { adoptDocument, resetData, restoreData } from './installData';
import { installLeaveGuard, type UnloadTarget } from './leaveGuard';
import type { Confirm, StorageParts } from './parts';
import { createStartViewKeeper, type StartViewKeeper } from './startViewKeeper';
import { createStorageStore, type StorageState } from './storageState';
import { SyncMerge, hasConflictCopyOperations, installFolderWatch } from './syncMerge';

export type { LanguageCode } from '@core/records';
export { resolveStartupData, type StartupData } from '@core/startup';
export { AUTOSAVE_DELAY_MS } from './autosave';
export type { DirectoryChangeOutcome } from './dataFolder';
export type { Confirm } from './parts';
export { OLD_PRIMARY_FILE_KEPT, REVISION_CONFLICT, STORAGE_UNAVAILABLE, isRevisionConflict } from './saveErrors';
export type { SaveState, StorageState } from './storageState';

export interface StorageClientOptions {
  adapter: AnyStorageAdapter;
  /** Makes the preference's language active; resolves to the active code. */
  applyLanguage: (preference: LanguagePreference) => Promise<LanguageCode>;
  /** The profile name for new data, in the language active at the moment of the call. */
  defaultProfileName: () => string;
  /** Offered to the settings page, which shows the resolved system language. */
  readSystemLocale: () => LanguageCode | Promise<LanguageCode>;
  /** The legacy values already being read for the first screen; read from the adapter when absent. */
  legacy?: Promise<LegacyValues>;
  /** The start-up load already under way; asked of the adapter when absent. */
  document?: Promise<LoadedDocument>;
  /** The start view asked for ahead of the document, if any: drawn until the document arrives. */
  startView?: Promise<StartView | null>;
  /** Where the leave-page guard is registered; the window by default, null for none. */
  unloadTarget?: UnloadTarget | null;
}

export interface StorageClient {
  subscribe(listener: () => void): () => void;
  getSnapshot(): StorageState;
  /** Settles when the start-up load has finished, successfully or not. */
  readonly ready: Promise<void>;
  readonly readSystemLocale: () => LanguageCode | Promise<LanguageCode>;
  dispatch(action: ScheduleAction): void;
  /** The whole appData at once (an undo, a redo, a merge): one change, saved like any other. */
  replaceAppData(appData: AppData): void;
  setGuideState(next: GuideState | ((current: GuideState) => GuideState)): void;
  updateLanguage(preference: LanguagePreference): Promise<LanguageCode>;
  retrySave(): Promise<void>;
  forceSave(): Promise<void>;
  /** Writes a pending change now and waits until every save has settled; never rejects. */
  flush(): Promise<void>;
  exportData(): Promise<boolean>;
  restoreData(confirm: Confirm<[EnvelopeSummary]>): Promise<boolean>;
  changeDirectory(confirmAdopt: Confirm<[EnvelopeSummary]>, confirmReplace: Confirm<[]>): Promise<DirectoryChangeOutcome>;
  adoptDocument(envelope: DocumentEnvelope): Promise<void>;
  reset(): Promise<void>;
  /** Takes the value a merge set aside for the decision at this place in the list. */
  flipMergeDecision(index: number): void;
  dismissSyncNotice(): void;
  dispose(): void;
}

const CONFLICT_COPY_CHECK_DELAY_MS = 1500;

interface StartupLoad {
  legacy: Promise<LegacyValues>;
  document: Promise<LoadedDocument>;
  startView: Promise<StartView | null>;
}

// The start view is drawn when it comes before the document; the document
// then takes its place. Nothing is ever saved from it.
async function showStartView(parts: StorageParts, view: StartView | null, done: () => boolean): Promise<void> {
  if (view === null || done()) return;
  const { data } = view.document;
  await parts.language.applyQuietly(data.languagePreference);
  if (done()) return;
  parts.store.update({ completeData: data, previewing: true });
  benchMark('start-view-shown');
}

// The start-up load. On failure the placeholder data stays (or comes back in
// place of a start view) and is never saved: nothing may overwrite a file
// that could not be read.
async function load(parts: StorageParts, sources: StartupLoad, sync: SyncMerge, keeper: StartViewKeeper): Promise<void> {
  const { store, autosave, language } = parts;
  const placeholder = store.getSnapshot().completeData;
  let settled = false;
  let received: StartView | null = null;
  void sources.startView
    .catch(() => null)
    .then((view) => {
      received = view;
      return showStartView(parts, view, () => settled);
    });
  let loaded: LoadedDocument;
  let startup: StartupData;
  try {
    const [stored, legacy] = await Promise.all([sources.document, sources.legacy]);
    loaded = stored;
    startup = resolveStartupData(loaded.document, legacy, parts.defaultProfileName());
  } catch (error) {
    settled = true;
    store.update({
      completeData: placeholder,
      previewing: false,
      storageError: errorText(error) || 'load-failed',
      storageErrorCode: errorCode(error),
      loaded: true,
      saveState: 'error',
    });
    return;
  }
  settled = true;
  autosave.setRevision(loaded.document?.revision ?? null);
  sync.noteStored(loaded.document);
  store.update({ completeData: startup.completeData, storageDirectory: loaded.directory });
  await language.applyQuietly(startup.completeData.languagePreference);
  store.update({ initialGuidePresentation: startup.presentation, loaded: true, previewing: false, saveState: 'saved' });
  // Migrated legacy data, new data and a completed guide state are written at
  // once; a document that loaded as it is stays untouched.
  if (!isStoredAsIs(loaded.document, startup.completeData)) autosave.schedule();
  else if (loaded.document !== null) keeper.noteLoaded(loaded.document, received);
}

export function createStorageClient(options: StorageClientOptions): StorageClient {
  const { adapter, applyLanguage, defaultProfileName } = options;
  const unloadTarget = options.unloadTarget !== undefined ? options.unloadTarget : typeof window === 'undefined' ? null : window;
  const store = createStorageStore(freshCompleteData(defaultProfileName()), hasDirectoryOperations(adapter));
  let disposed = false;
  const canSave = () => {
    const { loaded, storageError } = store.getSnapshot();
    return loaded && storageError === '' && !disposed;
  };
  const keeper = createStartViewKeeper(hasStartViewOperations(adapter) ? adapter : null);
  let sync: SyncMerge | null = null;
  const autosave = new Autosave({
    adapter,
    store,
    canSave,
    onSaved: (envelope) => {
      sync?.noteStored(envelope);
      keeper.noteSaved(envelope);
    },
    onConflict: () => sync?.resolveConflict() ?? Promise.resolve(false),
  });
  sync = new SyncMerge({ adapter, store, autosave, copies: hasConflictCopyOperations(adapter) ? adapter : null });
  const merging = sync;
  const removeFolderWatch = installFolderWatch(merging, globalThis);
  const removeLeaveGuard = installLeaveGuard(unloadTarget, store);
  const language = createLanguageMirror(applyLanguage, (preference) => adapter.writeLegacyLanguage(preference));
  const parts: StorageParts = {
    adapter,
    store,
    autosave,
    language,
    ready: Promise.resolve(),
    defaultProfileName,
    noteStored: (document) => merging.noteStored(document),
  };
  const sources: StartupLoad = {
    legacy: options.legacy ?? adapter.loadLegacy(),
    document: options.document ?? adapter.load(),
    startView: options.startView ?? Promise.resolve(null),
  };
  merging.ready = parts.ready = load(parts, sources, merging, keeper).then(() => {
    // Copies the sync engine left while the program was closed; looked for
    // once the week is drawn, since the first screen does not need them.
    setTimeout(() => {
      if (canSave()) void merging.checkConflictCopies().catch(() => {});
    }, CONFLICT_COPY_CHECK_DELAY_MS);
  });

  // Before the load there is only a placeholder or the start view: a change
  // to either would be lost when the document arrives, so none is taken.
  const change = (completeData: CompleteData) => {
    if (!store.getSnapshot().loaded) return;
    if (completeData === store.getSnapshot().completeData) return;
    store.update({ completeData });
    autosave.schedule();
  };

  return {
    subscribe: store.subscribe,
    getSnapshot: store.getSnapshot,
    ready: parts.ready,
    readSystemLocale: options.readSystemLocale,

    dispatch(action) {
      const current = store.getSnapshot().completeData;
      const appData = reduceAppData(current.appData, action);
      if (appData !== current.appData) change({ ...current, appData });
    },

    replaceAppData(appData) {
      const current = store.getSnapshot().completeData;
      if (appData !== current.appData) change({ ...current, appData });
    },

    setGuideState(next) {
      const current = store.getSnapshot().completeData;
      const guideState = typeof next === 'function' ? next(current.guideState) : next;
      if (guideState !== current.guideState) change({ ...current, guideState });
    },

    async updateLanguage(preference) {
      change({ ...store.getSnapshot().completeData, languagePreference: preference });
      store.update({ languageSaveFailed: false });
      const code = await language.apply(preference);
      // A failed mirror leaves the switch standing for this run; the document keeps the preference.
      if (!(await language.mirror(preference))) store.update({ languageSaveFailed: true });
      return code;
    },

    retrySave: () => autosave.saveNow(false),
    forceSave: () => autosave.saveNow(true),
    flush: () => autosave.flush(),

    exportData: () => adapter.export(createEnvelope(store.getSnapshot().completeData, 'backup')),
    restoreData: (confirm) => restoreData(parts, confirm),
    changeDirectory: (confirmAdopt, confirmReplace) => changeDirectory(parts, confirmAdopt, confirmReplace),
    adoptDocument: (envelope) => adoptDocument(parts, envelope),
    reset: () => resetData(parts),
    flipMergeDecision: (index) => merging.flip(index),
    dismissSyncNotice: () => merging.dismissNotice(),

    dispose() {
      disposed = true;
      autosave.cancel();
      keeper.dispose();
      removeLeaveGuard();
      removeFolderWatch();
      store.clear();
    },
  };
}
