// The settings page's actions and the state that must outlive the page: the
// resolved system language, the last data-action message, the delete dialog
// and whether a data action is running. Each data action turns its outcome
// into exactly one message; none of them lets a failure escape.

import type { EnvelopeSummary } from '@core/envelope';
import type { LanguagePreference } from '@core/records';
import type { DiagnosticsClient } from '../diagnostics/diagnosticsClient';
import { errorText } from '../host/bridge';
import type { LanguageCode, StorageClient } from '../storage';
import { OLD_PRIMARY_FILE_KEPT } from '../storage';
import type { GuideHooks } from './guide';
import { createStore, type ReadableStore } from './store';

/** A key of the settings texts. */
export type DataActionMessage =
  | 'exportSuccess'
  | 'operationFailed'
  | 'restoreSuccess'
  | 'newerVersionError'
  | 'invalidBackupError'
  | 'existingDataUsed'
  | 'locationChanged'
  | 'locationChangedOldFileKept'
  | 'deleteSuccess'
  | 'deleteSuccessLogsKept';

export interface SettingsState {
  systemLanguage: LanguageCode;
  /** The last data action's message; null shows nothing. */
  dataActionMessage: DataActionMessage | null;
  /** A data action is running: its buttons are disabled so a double click cannot start a second one. */
  dataActionBusy: boolean;
  deleteDialogOpen: boolean;
  clearDiagnosticsOnDelete: boolean;
  /** The outcome of "Clear diagnostics"; null shows nothing. */
  diagnosticsMessage: 'diagnosticsCleared' | 'diagnosticsClearFailed' | null;
}

/** Asks a yes/no question; the platform's confirmation box by default. */
export type AskUser = (question: string) => boolean | Promise<boolean>;

/** Translates a key of the settings texts. */
export type SettingsText = (key: string, values?: Record<string, unknown>) => string;

/** The counts of a document as words ("1 event", "0 projects"), each with its own plural form. */
export function recordCounts(
  text: SettingsText,
  counts: { events: number; projects: number; priorities: number },
): { events: string; projects: string; priorities: string } {
  return {
    events: text('eventCount', { count: counts.events }),
    projects: text('projectCount', { count: counts.projects }),
    priorities: text('priorityCount', { count: counts.priorities }),
  };
}

export interface SettingsController extends ReadableStore<SettingsState> {
  onLanguageChange(preference: LanguagePreference): Promise<void>;
  onExport(): Promise<void>;
  onRestore(): Promise<void>;
  onChooseDirectory(): Promise<void>;
  onRetrySave(): void;
  onForceSave(): void;
  onDeleteData(): void;
  onClearDiagnosticsOnDelete(value: boolean): void;
  onDeleteDialogClose(): void;
  onConfirmDeleteData(): Promise<void>;
  onOpenGuide(guideId: string): void;
  /** Asks first, then clears the diagnostic records and says so. */
  onClearDiagnostics(): Promise<void>;
  /** Ends the subscription to the storage client. */
  dispose(): void;
}

export interface SettingsOptions {
  storage: StorageClient;
  diagnostics: Pick<DiagnosticsClient, 'clearLogs'>;
  guide: Pick<GuideHooks, 'open' | 'presentWelcome'>;
  ask?: AskUser;
  text: SettingsText;
  /** The backup's saved time in the platform's default local form. */
  formatDate?: (iso: string) => string;
}

const platformAsk: AskUser = (question) => window.confirm(question);

/**
 * The restore flow shared by the settings page and the storage-recovery
 * screen. Browser mode keeps no safety backup, so its question says the
 * current data will simply be replaced.
 */
export function restoreCompleteData(
  storage: StorageClient,
  ask: AskUser,
  text: SettingsText,
  formatDate: (iso: string) => string = (iso) => new Date(iso).toLocaleString(),
): Promise<boolean> {
  const key = storage.getSnapshot().canChooseDirectory ? 'restoreConfirm' : 'restoreConfirmBrowser';
  return storage.restoreData((summary: EnvelopeSummary) =>
    ask(
      text(key, { date: formatDate(summary.savedAt), ...recordCounts(text, summary) }),
    ),
  );
}

/** The folder change shared by the settings page and the storage-recovery screen. */
export function changeDataDirectory(storage: StorageClient, ask: AskUser, text: SettingsText) {
  return storage.changeDirectory(
    (summary) =>
      ask(text('existingDataConfirm', recordCounts(text, summary))),
    () => ask(text('replaceTargetConfirm')),
  );
}

export function createSettingsController(options: SettingsOptions): SettingsController {
  const { storage, diagnostics, guide, ask = platformAsk, text, formatDate } = options;
  const store = createStore<SettingsState>({
    systemLanguage: 'en',
    dataActionMessage: null,
    dataActionBusy: false,
    deleteDialogOpen: false,
    clearDiagnosticsOnDelete: true,
    diagnosticsMessage: null,
  });
  const patch = (change: Partial<SettingsState>) => store.set((s) => ({ ...s, ...change }));

  // Each reading replaces the one before; a slow earlier answer must not win.
  let localeReading = 0;
  const refreshSystemLanguage = () => {
    const mine = ++localeReading;
    Promise.resolve()
      .then(() => storage.readSystemLocale())
      .catch((): LanguageCode => 'en')
      .then((code) => {
        if (mine === localeReading) patch({ systemLanguage: code });
      });
  };
  refreshSystemLanguage();
  let preference = storage.getSnapshot().languagePreference;
  const unsubscribe = storage.subscribe(() => {
    const next = storage.getSnapshot().languagePreference;
    if (next === preference) return;
    preference = next;
    refreshSystemLanguage();
  });

  /** Runs one data action at a time; a second press while one runs does nothing. */
  async function dataAction(
    run: () => Promise<DataActionMessage | null>,
    afterSuccess: Partial<SettingsState> = {},
  ): Promise<void> {
    if (store.getSnapshot().dataActionBusy) return;
    patch({ dataActionBusy: true, dataActionMessage: null });
    let message: DataActionMessage | null;
    let after: Partial<SettingsState> = {};
    try {
      message = await run();
      after = afterSuccess;
    } catch {
      message = 'operationFailed';
    }
    patch({ dataActionBusy: false, dataActionMessage: message, ...after });
  }

  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,

    async onLanguageChange(next) {
      try {
        const code = await storage.updateLanguage(next);
        if (next === 'system') {
          localeReading += 1;
          patch({ systemLanguage: code });
        }
      } catch {
        /* the previous language stays; the status line shows a failed save */
      }
    },

    onExport: () => dataAction(async () => ((await storage.exportData()) ? 'exportSuccess' : null)),

    onRestore: () =>
      dataAction(async () => {
        try {
          return (await restoreCompleteData(storage, ask, text, formatDate)) ? 'restoreSuccess' : null;
        } catch (error) {
          return errorText(error) === 'newer-version' ? 'newerVersionError' : 'invalidBackupError';
        }
      }),

    onChooseDirectory: () =>
      dataAction(async () => {
        try {
          const outcome = await changeDataDirectory(storage, ask, text);
          if (outcome === 'adopted') return 'existingDataUsed';
          if (outcome === 'created' || outcome === 'replaced') return 'locationChanged';
          return null;
        } catch (error) {
          return errorText(error) === OLD_PRIMARY_FILE_KEPT ? 'locationChangedOldFileKept' : 'operationFailed';
        }
      }),

    onRetrySave: () => void storage.retrySave().catch(() => undefined),
    onForceSave: () => void storage.forceSave().catch(() => undefined),

    onDeleteData() {
      if (store.getSnapshot().dataActionBusy) return;
      patch({ deleteDialogOpen: true, clearDiagnosticsOnDelete: true });
    },
    onClearDiagnosticsOnDelete: (value) => patch({ clearDiagnosticsOnDelete: value }),
    onDeleteDialogClose() {
      if (store.getSnapshot().dataActionBusy) return;
      patch({ deleteDialogOpen: false });
    },

    onConfirmDeleteData: () =>
      dataAction(async () => {
        await storage.reset();
        // From here on the data is gone: a failure to clear the records is a
        // note beside the success, never a claim that nothing changed.
        let logsKept = false;
        if (store.getSnapshot().clearDiagnosticsOnDelete) {
          try {
            await diagnostics.clearLogs();
          } catch {
            logsKept = true;
          }
        }
        try {
          guide.presentWelcome();
        } catch {
          /* the welcome is a courtesy; the deletion stands */
        }
        return logsKept ? 'deleteSuccessLogsKept' : 'deleteSuccess';
      }, { deleteDialogOpen: false }),

    onOpenGuide: (guideId) => guide.open(guideId),

    async onClearDiagnostics() {
      patch({ diagnosticsMessage: null });
      if (!(await ask(text('clearDiagnosticsConfirm')))) return;
      try {
        await diagnostics.clearLogs();
        patch({ diagnosticsMessage: 'diagnosticsCleared' });
      } catch {
        patch({ diagnosticsMessage: 'diagnosticsClearFailed' });
      }
    },

    dispose: unsubscribe,
  };
}
