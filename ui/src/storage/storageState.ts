// The storage client's state as one immutable snapshot: React reads it with
// useSyncExternalStore, every change publishes a new one.

import type { CompleteData } from '@core/envelope';
import type { GuideState, StartupPresentation } from '@core/guide';
import type { MergeDecision } from '@core/merge';
import type { AppData, LanguagePreference } from '@core/records';
import { createStore, type ReadableStore } from '../controllers/store';
import type { SyncNotice } from './syncMerge';

export type SaveState = 'loading' | 'saved' | 'error';

export interface StorageState {
  completeData: CompleteData;
  /** The appData of completeData. */
  data: AppData;
  guideState: GuideState;
  languagePreference: LanguagePreference;
  loaded: boolean;
  /**
   * The data is the start view, the first screen's part of the document,
   * shown while the whole document is on its way; nothing may change it.
   */
  previewing: boolean;
  saveState: SaveState;
  saveConflict: boolean;
  /** The last save failed because the browser's storage is full. */
  storageFull?: boolean;
  storageDirectory: string;
  storageError: string;
  /** The load failure's code (a host code or a document check's), when it has one. */
  storageErrorCode?: string | null;
  languageSaveFailed: boolean;
  initialGuidePresentation: StartupPresentation | null;
  canChooseDirectory: boolean;
  /** Fields both machines changed differently: the value kept and the one set aside. */
  mergeDecisions: MergeDecision[];
  /** What the last change from another device did, until dismissed. */
  syncNotice: SyncNotice | null;
  /** Counts the times data from another device replaced the data here. */
  outsideChanges?: number;
}

/** What may change; the members copied out of completeData follow it. */
export type StatePatch = Partial<Omit<StorageState, 'data' | 'guideState' | 'languagePreference' | 'canChooseDirectory'>>;

export interface StorageStore extends ReadableStore<StorageState> {
  update(patch: StatePatch): void;
  /** Drops every listener (the client was disposed). */
  clear(): void;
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

/** The placeholder state before the start-up load: not loaded, nothing to save. */
export function createStorageStore(placeholder: CompleteData, canChooseDirectory: boolean): StorageStore {
  const store = createStore<StorageState>(
    snapshotOf(placeholder, {
      loaded: false,
      previewing: false,
      saveState: 'loading',
      saveConflict: false,
      storageDirectory: '',
      storageError: '',
      languageSaveFailed: false,
      initialGuidePresentation: null,
      canChooseDirectory,
      mergeDecisions: [],
      syncNotice: null,
    }),
  );
  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    // Always a new snapshot, so that every patch reaches the subscribers.
    update: (patch) => store.set((state) => snapshotOf(patch.completeData ?? state.completeData, { ...state, ...patch })),
    clear: store.clear,
  };
}
