// The storage client owns the user's data while the interface runs: it loads
// the primary document once, applies every change, and writes the whole
// document again 250 ms after the last change of a burst, always telling the
// adapter which revision it believes is stored so that a file changed by
// another program is never overwritten silently.
//
// It is a small external store: React reads it with useSyncExternalStore
// (`subscribe`, `getSnapshot`); every state change publishes a new snapshot.

import type { CompleteData, DocumentEnvelope, EnvelopeSummary } from '@core/envelope';
import { EnvelopeError, createEnvelope, summarizeEnvelope } from '@core/envelope';
import { settleRunningFocus } from '@core/focus';
import type { GuideState, StartupPresentation } from '@core/guide';
import {
  GETTING_STARTED_GUIDE,
  emptyGuideState,
  ensureGuideRun,
  isValidGuideState,
  startupGuidePresentation,
} from '@core/guide';
import { isRecord } from '@core/objects';
import type { AppData, LanguagePreference } from '@core/records';
import { DEFAULT_CALENDAR_DISPLAY, defaultAppData } from '@core/records';
import type { ScheduleAction } from '@core/reducer';
import { reduceAppData } from '@core/reducer';
import { isValidAppData } from '@core/validate';
import { errorText } from '../host/bridge';
import type { AnyStorageAdapter, LegacyValues, LoadedDocument } from './adapter';
import { hasDirectoryOperations } from './adapter';
import { SaveQueue } from './saveQueue';

export type LanguageCode = 'en' | 'zh-CN';
export type SaveState = 'loading' | 'saved' | 'error';
export type DirectoryChangeOutcome = 'created' | 'replaced' | 'adopted' | 'cancelled';

export const AUTOSAVE_DELAY_MS = 250;

/** Message of the refusal to save or move data that was never loaded. */
export const STORAGE_UNAVAILABLE = 'storage-unavailable';

/**
 * Message of a folder change that happened although the old folder's primary
 * file could not be deleted: the new folder is in use.
 */
export const OLD_PRIMARY_FILE_KEPT = 'old-primary-file-kept';

// The host's words when the new folder was recorded but the old file stayed.
const OLD_PRIMARY_NOT_DELETED = '新位置已启用，但无法删除旧主数据文件';

function oldPrimaryKept(error: unknown): boolean {
  return errorText(error).startsWith(OLD_PRIMARY_NOT_DELETED);
}

export interface StorageState {
  completeData: CompleteData;
  /** The appData of completeData. */
  data: AppData;
  guideState: GuideState;
  languagePreference: LanguagePreference;
  loaded: boolean;
  saveState: SaveState;
  saveConflict: boolean;
  storageDirectory: string;
  storageError: string;
  languageSaveFailed: boolean;
  initialGuidePresentation: StartupPresentation | null;
  canChooseDirectory: boolean;
}

export type Confirm<T extends unknown[]> = (...args: T) => boolean | Promise<boolean>;

export interface StorageClientOptions {
  adapter: AnyStorageAdapter;
  /** Makes the preference's language active; resolves to the active code. */
  applyLanguage: (preference: LanguagePreference) => Promise<LanguageCode>;
  /** The profile name for new data, in the language active at the moment of the call. */
  defaultProfileName: () => string;
  /** Offered to the settings page, which shows the resolved system language. */
  readSystemLocale: () => LanguageCode | Promise<LanguageCode>;
  /** Where the leave-page guard is registered; the window by default, null for none. */
  unloadTarget?: Pick<EventTarget, 'addEventListener' | 'removeEventListener'> | null;
}

export interface StorageClient {
  subscribe(listener: () => void): () => void;
  getSnapshot(): StorageState;
  /** Settles when the start-up load has finished, successfully or not. */
  readonly ready: Promise<void>;
  readonly readSystemLocale: () => LanguageCode | Promise<LanguageCode>;
  dispatch(action: ScheduleAction): void;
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
  dispose(): void;
}

/** True when the failure is the host's (or the browser adapter's) refusal of a stale revision. */
export function isRevisionConflict(error: unknown): boolean {
  return errorText(error).includes('REVISION_CONFLICT');
}

function freshGuideState(): GuideState {
  return ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, false);
}

export interface StartupData {
  completeData: CompleteData;
  presentation: StartupPresentation | null;
}

/**
 * The data to use after the start-up load: the document's when there is one,
 * otherwise what earlier versions left (a missing calendar display gets the
 * default range), otherwise new data; with the guide state completed.
 */
export function resolveStartupData(
  document: DocumentEnvelope | null,
  legacy: LegacyValues,
  profileName: string,
): StartupData {
  if (document !== null) {
    const startup = startupGuidePresentation(document, null);
    return {
      completeData: {
        appData: document.data.appData,
        guideState: startup.guideState,
        languagePreference: document.data.languagePreference,
      },
      presentation: startup.presentation ?? null,
    };
  }
  let legacyAppData: unknown = legacy.appData;
  if (isRecord(legacyAppData) && legacyAppData.calendarDisplay === undefined) {
    legacyAppData = { ...legacyAppData, calendarDisplay: { ...DEFAULT_CALENDAR_DISPLAY } };
  }
  // Legacy values go into the next primary document; one that the next start
  // would reject is refused now, before anything is written.
  const appDataUsable = legacyAppData === null || isValidAppData(legacyAppData);
  const guideUsable = legacy.guideState === null || isValidGuideState(legacy.guideState);
  if (!appDataUsable || !guideUsable) throw new EnvelopeError('invalid-document');
  const legacyGuide = legacy.guideState as GuideState | null;
  const startup = startupGuidePresentation(null, { appData: legacyAppData, guideState: legacyGuide });
  return {
    completeData: {
      appData: (legacyAppData as AppData | null) ?? defaultAppData(profileName),
      guideState: startup.guideState,
      languagePreference: legacy.languagePreference,
    },
    presentation: startup.presentation ?? null,
  };
}

/** True when the start-up data is the stored document's own, member for member. */
function sameData(document: DocumentEnvelope | null, completeData: CompleteData): boolean {
  if (document === null) return false;
  const stored = document.data;
  return (
    stored.appData === completeData.appData &&
    stored.guideState === completeData.guideState &&
    stored.languagePreference === completeData.languagePreference
  );
}

function snapshotOf(completeData: CompleteData, rest: Omit<StorageState, 'completeData' | 'data' | 'guideState' | 'languagePreference'>): StorageState {
  return {
    ...rest,
    completeData,
    data: completeData.appData,
    guideState: completeData.guideState,
    languagePreference: completeData.languagePreference,
  };
}

type StatePatch = Partial<Omit<StorageState, 'data' | 'guideState' | 'languagePreference' | 'canChooseDirectory'>>;

class StorageClientImpl implements StorageClient {
  readonly ready: Promise<void>;
  readonly readSystemLocale: () => LanguageCode | Promise<LanguageCode>;

  private state: StorageState;
  private readonly listeners = new Set<() => void>();
  private readonly adapter: AnyStorageAdapter;
  private readonly applyLanguage: StorageClientOptions['applyLanguage'];
  private readonly defaultProfileName: () => string;
  private readonly unloadTarget: StorageClientOptions['unloadTarget'];
  private readonly queue = new SaveQueue();
  /** The revision believed to be stored; sent as the expected revision. */
  private lastRevision: string | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  /** Saves queued or running; while any remain, a success does not yet mean "saved". */
  private savesInFlight = 0;
  private guardInstalled = false;
  private disposed = false;

  constructor(options: StorageClientOptions) {
    this.adapter = options.adapter;
    this.applyLanguage = options.applyLanguage;
    this.defaultProfileName = options.defaultProfileName;
    this.readSystemLocale = options.readSystemLocale;
    this.unloadTarget =
      options.unloadTarget !== undefined ? options.unloadTarget : typeof window === 'undefined' ? null : window;
    this.state = snapshotOf(
      {
        appData: defaultAppData(this.defaultProfileName()),
        guideState: freshGuideState(),
        languagePreference: 'system',
      },
      {
        loaded: false,
        saveState: 'loading',
        saveConflict: false,
        storageDirectory: '',
        storageError: '',
        languageSaveFailed: false,
        initialGuidePresentation: null,
        canChooseDirectory: hasDirectoryOperations(this.adapter),
      },
    );
    this.ready = this.load();
  }

  // --- store -----------------------------------------------------------------

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): StorageState => this.state;

  private update(patch: StatePatch): void {
    const completeData = patch.completeData ?? this.state.completeData;
    this.state = snapshotOf(completeData, { ...this.state, ...patch });
    this.syncUnloadGuard();
    for (const listener of [...this.listeners]) listener();
  }

  // --- start-up --------------------------------------------------------------

  private async load(): Promise<void> {
    let startup: StartupData;
    let loaded: LoadedDocument;
    try {
      const [document, legacy] = await Promise.all([this.adapter.load(), this.adapter.loadLegacy()]);
      loaded = document;
      startup = resolveStartupData(loaded.document, legacy, this.defaultProfileName());
    } catch (error) {
      // The placeholder data stays and is never saved: nothing may overwrite
      // a file that could not be read.
      this.update({ storageError: errorText(error) || 'load-failed', loaded: true, saveState: 'error' });
      return;
    }
    this.lastRevision = loaded.document?.revision ?? null;
    this.update({ completeData: startup.completeData, storageDirectory: loaded.directory });
    await this.applyLanguageQuietly(startup.completeData.languagePreference);
    this.update({ initialGuidePresentation: startup.presentation, loaded: true, saveState: 'saved' });
    // Migrated legacy data, new data and a completed guide state are written at
    // once; a document that loaded as it is stays untouched.
    if (!sameData(loaded.document, startup.completeData)) this.scheduleAutosave();
  }

  // A language that cannot be switched leaves the data usable; the previous language stays.
  private async applyLanguageQuietly(preference: LanguagePreference): Promise<void> {
    try {
      await this.applyLanguage(preference);
    } catch {
      /* keep the active language */
    }
  }

  // --- changes and autosave ----------------------------------------------------

  private canSave(): boolean {
    return this.state.loaded && this.state.storageError === '' && !this.disposed;
  }

  private change(completeData: CompleteData): void {
    if (completeData === this.state.completeData) return;
    this.update({ completeData });
    this.scheduleAutosave();
  }

  private scheduleAutosave(): void {
    if (!this.canSave()) return;
    this.cancelTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.save(false).catch(() => {
        /* visible in saveState */
      });
    }, AUTOSAVE_DELAY_MS);
    if (this.state.saveState !== 'loading') this.update({ saveState: 'loading' });
  }

  private cancelTimer(): void {
    if (this.timer === null) return;
    clearTimeout(this.timer);
    this.timer = null;
  }

  private savePending(): boolean {
    return this.timer !== null || this.savesInFlight > 0;
  }

  private save(force: boolean): Promise<void> {
    const envelope = createEnvelope(this.state.completeData, 'primary');
    this.savesInFlight += 1;
    this.update({ saveState: 'loading' });
    return this.queue.run(async () => {
      try {
        // Read only now: the save before this one may have stored a new revision.
        await this.adapter.save(envelope, this.lastRevision, force);
      } catch (error) {
        this.savesInFlight -= 1;
        this.update({ saveConflict: isRevisionConflict(error), saveState: 'error' });
        throw error;
      }
      this.savesInFlight -= 1;
      this.lastRevision = envelope.revision;
      // A change made while this save ran is not on disk yet.
      this.update({ saveConflict: false, saveState: this.savePending() ? 'loading' : 'saved' });
    });
  }

  private saveNow(force: boolean): Promise<void> {
    // Data that never loaded is a placeholder; writing it would replace the user's file.
    if (!this.canSave()) return Promise.reject(new Error(STORAGE_UNAVAILABLE));
    this.cancelTimer();
    return this.save(force);
  }

  dispatch = (action: ScheduleAction): void => {
    const current = this.state.completeData;
    const appData = reduceAppData(current.appData, action);
    if (appData !== current.appData) this.change({ ...current, appData });
  };

  setGuideState = (next: GuideState | ((current: GuideState) => GuideState)): void => {
    const current = this.state.completeData;
    const guideState = typeof next === 'function' ? next(current.guideState) : next;
    if (guideState !== current.guideState) this.change({ ...current, guideState });
  };

  retrySave = (): Promise<void> => this.saveNow(false);

  forceSave = (): Promise<void> => this.saveNow(true);

  flush = async (): Promise<void> => {
    if (this.timer !== null) {
      this.cancelTimer();
      this.save(false).catch(() => {
        /* visible in saveState */
      });
    }
    await this.queue.settled();
  };

  updateLanguage = async (preference: LanguagePreference): Promise<LanguageCode> => {
    this.change({ ...this.state.completeData, languagePreference: preference });
    this.update({ languageSaveFailed: false });
    const code = await this.applyLanguage(preference);
    try {
      await this.adapter.writeLegacyLanguage(preference);
    } catch {
      // The switch stands for this run and the document keeps the preference.
      this.update({ languageSaveFailed: true });
    }
    return code;
  };

  // --- installing data that is already on disk -----------------------------------

  adoptDocument = async (envelope: DocumentEnvelope): Promise<void> => {
    await this.ready;
    this.cancelTimer();
    await this.queue.settled();
    const { appData } = envelope.data;
    const welcomed = appData.events.length > 0 || appData.projects.length > 0;
    const completeData: CompleteData = {
      ...envelope.data,
      guideState: ensureGuideRun(envelope.data.guideState, GETTING_STARTED_GUIDE, welcomed),
    };
    this.install(completeData, envelope.revision);
    await this.applyLanguageQuietly(completeData.languagePreference);
    // The data is installed by now: a failed mirror of the language is shown
    // as for a language change, not as a failure of the whole adoption.
    let languageSaveFailed = false;
    try {
      await this.adapter.writeLegacyLanguage(completeData.languagePreference);
    } catch {
      languageSaveFailed = true;
    }
    this.finishInstall(completeData, { saveConflict: false, storageError: '', languageSaveFailed });
  };

  reset = async (): Promise<void> => {
    await this.ready;
    this.cancelTimer();
    await this.queue.settled();
    await this.adapter.deleteDocument();
    await Promise.all([
      this.adapter.clearLegacyAppData(),
      this.adapter.clearLegacyGuideState(),
      this.adapter.clearLegacyLanguage(),
    ]);
    await this.applyLanguage('system');
    const completeData: CompleteData = {
      appData: defaultAppData(this.defaultProfileName()),
      guideState: freshGuideState(),
      languagePreference: 'system',
    };
    // Nothing is written until the next change, which then finds no file and expects none.
    this.install(completeData, null);
    this.finishInstall(completeData, { saveConflict: false, storageError: '', languageSaveFailed: false });
  };

  /** New data that is already on disk (or deliberately absent): no autosave follows. */
  private install(completeData: CompleteData, revision: string | null): void {
    this.cancelTimer();
    this.lastRevision = revision;
    this.update({ completeData });
  }

  private finishInstall(installed: CompleteData, patch: StatePatch): void {
    this.update({ ...patch, loaded: true, saveState: this.savePending() ? 'loading' : 'saved' });
    // A change made while the language was switching could not be scheduled under a storage error.
    if (this.state.completeData !== installed && this.timer === null) this.scheduleAutosave();
  }

  // --- export, restore and data folder ------------------------------------------------

  exportData = (): Promise<boolean> => this.adapter.export(createEnvelope(this.state.completeData, 'backup'));

  restoreData = async (confirm: Confirm<[EnvelopeSummary]>): Promise<boolean> => {
    await this.flush();
    const backup = await this.adapter.chooseRestore();
    if (backup === null) return false;
    if (!(await confirm(summarizeEnvelope(backup)))) return false;
    const envelope = createEnvelope(
      { ...backup.data, appData: settleRunningFocus(backup.data.appData, backup.savedAt) },
      'primary',
    );
    // No save of the old data may land after the replacement.
    this.cancelTimer();
    await this.queue.settled();
    await this.adapter.replace(envelope);
    await this.adoptDocument(envelope);
    return true;
  };

  changeDirectory = async (
    confirmAdopt: Confirm<[EnvelopeSummary]>,
    confirmReplace: Confirm<[]>,
  ): Promise<DirectoryChangeOutcome> => {
    await this.flush();
    const adapter = this.adapter;
    if (!hasDirectoryOperations(adapter)) return 'cancelled';
    const selection = await adapter.selectDirectory();
    if (selection === null) return 'cancelled';
    const { selectionId, directory, document } = selection;
    // Every way out that does not hand the selection to the host releases it.
    let handedOver = false;
    try {
      if (directory === this.state.storageDirectory) return 'cancelled';
      await this.queue.settled();
      // Under a storage error the data in memory is a placeholder: writing it
      // into the chosen folder would drop the unreadable file of the old one.
      const placeholderOnly = this.state.storageError !== '';
      if (document === null && placeholderOnly) throw new Error(STORAGE_UNAVAILABLE);
      if (document === null) {
        handedOver = true;
        await this.moveTo(selectionId, directory, false);
        return 'created';
      }
      if (await confirmAdopt(summarizeEnvelope(document))) {
        this.cancelTimer();
        handedOver = true;
        let kept = false;
        await this.queue.run(() =>
          adapter.activateDirectory(selectionId).catch((error: unknown) => {
            if (!oldPrimaryKept(error)) throw error;
            kept = true;
          }),
        );
        this.update({ storageDirectory: directory });
        await this.adoptDocument(document);
        if (kept) throw new Error(OLD_PRIMARY_FILE_KEPT);
        return 'adopted';
      }
      if (placeholderOnly || !(await confirmReplace())) return 'cancelled';
      handedOver = true;
      await this.moveTo(selectionId, directory, true);
      return 'replaced';
    } finally {
      if (!handedOver) await adapter.cancelDirectorySelection(selectionId).catch(() => undefined);
    }
  };

  private async moveTo(selectionId: number, directory: string, replace: boolean): Promise<void> {
    const adapter = this.adapter;
    if (!hasDirectoryOperations(adapter)) throw new Error(STORAGE_UNAVAILABLE);
    const envelope = createEnvelope(this.state.completeData, 'primary');
    // In the save queue, so that no save to the old folder runs beside the move.
    let kept = false;
    await this.queue.run(async () => {
      try {
        await adapter.moveDirectory(selectionId, envelope, replace);
      } catch (error) {
        if (!oldPrimaryKept(error)) throw error;
        kept = true;
      }
      this.lastRevision = envelope.revision;
    });
    this.update({ storageDirectory: directory });
    if (kept) throw new Error(OLD_PRIMARY_FILE_KEPT);
  }

  // --- leaving the page ----------------------------------------------------------------

  private readonly onBeforeUnload = (event: Event): void => {
    event.preventDefault();
    (event as BeforeUnloadEvent).returnValue = '';
  };

  private syncUnloadGuard(): void {
    const target = this.unloadTarget;
    if (!target) return;
    const wanted = !this.disposed && this.state.loaded && this.state.saveState !== 'saved';
    if (wanted === this.guardInstalled) return;
    if (wanted) target.addEventListener('beforeunload', this.onBeforeUnload);
    else target.removeEventListener('beforeunload', this.onBeforeUnload);
    this.guardInstalled = wanted;
  }

  dispose = (): void => {
    this.disposed = true;
    this.cancelTimer();
    this.syncUnloadGuard();
    this.listeners.clear();
  };
}

export function createStorageClient(options: StorageClientOptions): StorageClient {
  return new StorageClientImpl(options);
}
