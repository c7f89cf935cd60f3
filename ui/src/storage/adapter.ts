// The seam between the storage client and where documents live: the host's
// data files, or the web view's local storage when there is no host. One
// adapter is chosen when the interface starts and kept for the whole run.

import type { DocumentEnvelope } from '@core/envelope';
import type { StartView } from '@core/startView';
import type { LegacyValues } from '@core/startup';
import type { LanguagePreference } from '@core/records';

export interface LoadedDocument {
  /** The data folder in use ("browser" without the host). */
  directory: string;
  /** The checked primary document, or null when there is none yet. */
  document: DocumentEnvelope | null;
}

export type { LegacyValues } from '@core/startup';

export interface DirectorySelection {
  selectionId: number;
  directory: string;
  /** The checked document found in the chosen folder, or null. */
  document: DocumentEnvelope | null;
}

export interface StorageAdapter {
  load(): Promise<LoadedDocument>;
  /**
   * `onSent`, when given, is called once every read is on its way: a command
   * sent after that is answered after them.
   */
  loadLegacy(onSent?: () => void): Promise<LegacyValues>;
  /** Fails with the code "REVISION_CONFLICT" when the stored revision is not `expectedRevision` (unless forced). */
  save(envelope: DocumentEnvelope, expectedRevision: string | null, force?: boolean): Promise<void>;
  /** True when the export was written, false when the user cancelled. */
  export(envelope: DocumentEnvelope): Promise<boolean>;
  /** The checked envelope the user chose, or null when nothing was chosen. */
  chooseRestore(): Promise<DocumentEnvelope | null>;
  /** Writes without a revision test. */
  replace(envelope: DocumentEnvelope): Promise<void>;
  writeLegacyLanguage(preference: LanguagePreference): Promise<void>;
  clearLegacyAppData(): Promise<void>;
  clearLegacyGuideState(): Promise<void>;
  clearLegacyLanguage(): Promise<void>;
  deleteDocument(): Promise<void>;
}

/** Choosing and moving the data folder; only the host can offer it. */
export interface DirectoryOperations {
  /** The folder the user picked, or null when the picker was cancelled. */
  selectDirectory(): Promise<DirectorySelection | null>;
  cancelDirectorySelection(selectionId: number): Promise<void>;
  moveDirectory(selectionId: number, envelope: DocumentEnvelope, replace: boolean): Promise<void>;
  activateDirectory(selectionId: number): Promise<void>;
}

/**
 * The first screen's part of the document, kept beside it so a start can draw
 * the week before the whole document has arrived; only the host keeps one.
 */
export interface StartViewOperations {
  /** The kept view when it belongs to the document as stored now and covers the week of `now`; else null, never a failure. */
  loadStartView(now: Date): Promise<StartView | null>;
  /** Keeps the view when the stored document is still the one it was cut from; a failure only costs a slower start. */
  keepStartView(view: StartView): Promise<void>;
}

export type AnyStorageAdapter = StorageAdapter & Partial<DirectoryOperations> & Partial<StartViewOperations>;

export function hasStartViewOperations(adapter: AnyStorageAdapter): adapter is StorageAdapter & StartViewOperations {
  return typeof adapter.loadStartView === 'function' && typeof adapter.keepStartView === 'function';
}

export function hasDirectoryOperations(adapter: AnyStorageAdapter): adapter is StorageAdapter & DirectoryOperations {
  return (
    typeof adapter.selectDirectory === 'function' &&
    typeof adapter.cancelDirectorySelection === 'function' &&
    typeof adapter.moveDirectory === 'function' &&
    typeof adapter.activateDirectory === 'function'
  );
}

/** A stored legacy language reads as "system" unless it is one of the three preferences exactly. */
export { parseLanguagePreference as legacyLanguage } from '@core/records';
