import type { DocumentEnvelope } from '@core/envelope';
import type { LanguageMirror } from '../i18n/languageMirror';
import type { AnyStorageAdapter } from './adapter';
import type { Autosave } from './autosave';
import type { StorageStore } from './storageState';

/** What the storage client's flows share: built once by the client, handed to each flow. */
export interface StorageParts {
  adapter: AnyStorageAdapter;
  store: StorageStore;
  autosave: Autosave;
  language: LanguageMirror;
  /** Settles when the start-up load has finished, successfully or not. */
  ready: Promise<void>;
  /** The profile name for new data, in the language active at the moment of the call. */
  defaultProfileName: () => string;
  /** What is on disk now, as a later merge's base (installed, moved, reset). */
  noteStored: (document: Pick<DocumentEnvelope, 'data' | 'savedAt'>) => void;
}

export type Confirm<T extends unknown[]> = (...args: T) => boolean | Promise<boolean>;
