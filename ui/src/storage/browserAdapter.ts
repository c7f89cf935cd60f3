// Storage without the host: everything lives in the web view's local storage,
// exports are downloads and restores come from a file chooser.

import type { DocumentEnvelope } from '@core/envelope';
import { defaultExportFileName, parseEnvelope } from '@core/envelope';
import type { LegacyValues, LoadedDocument, StorageAdapter } from './adapter';
import { legacyLanguage } from './adapter';
import { HostError, errorText } from '../host/bridge';
import { DATA_FILE_INVALID, DATA_FILE_UNREADABLE, REVISION_CONFLICT } from '../host/errorCodes';
import { STORAGE_FULL, isQuotaExceeded } from './saveErrors';

export const BROWSER_KEYS = {
  document: 'wendmoor-complete-data',
  legacyAppData: 'wendmoor-data',
  legacyGuideState: 'wendmoor-guide-state',
  legacyLanguage: 'wendmoor-language-preference',
} as const;

export const BROWSER_DIRECTORY = 'browser';

export type KeyValueStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

export interface BrowserAdapterOptions {
  storage?: KeyValueStorage;
  /** Offers a text file for download. */
  download?: (fileName: string, text: string) => void;
  /** Lets the user choose a JSON file; null when nothing was chosen. */
  pickFile?: () => Promise<Blob | null>;
  now?: () => Date;
}

function downloadText(fileName: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  // Some engines start reading the blob only after the click has returned.
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

// A chooser dismissed without a file reports "cancel" in current engines; one
// that never reports it leaves the restore pending, which changes nothing.
function pickJsonFile(): Promise<Blob | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = 'application/json,.json';
    input.addEventListener('change', () => resolve(input.files?.[0] ?? null), { once: true });
    input.addEventListener('cancel', () => resolve(null), { once: true });
    input.click();
  });
}

// Failures carry the host's codes for the same conditions.
function readText(storage: KeyValueStorage, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch (error) {
    throw new HostError(errorText(error), DATA_FILE_UNREADABLE);
  }
}

function parsedJson(text: string | null): unknown {
  if (text === null || text === '') return null;
  try {
    return JSON.parse(text) as unknown;
  } catch (error) {
    throw new HostError(errorText(error), DATA_FILE_INVALID);
  }
}

function readJson(storage: KeyValueStorage, key: string): unknown {
  return parsedJson(readText(storage, key));
}

/**
 * Writes the document's text; a full storage is a failure of its own. The
 * engines keep the old value when a write does not fit, but should one have
 * dropped it, the text that was there is put back (its room is free again).
 */
function writeDocument(storage: KeyValueStorage, text: string, previous: string | null): void {
  try {
    storage.setItem(BROWSER_KEYS.document, text);
  } catch (error) {
    if (!isQuotaExceeded(error)) throw error;
    try {
      if (previous !== null && storage.getItem(BROWSER_KEYS.document) !== previous) storage.setItem(BROWSER_KEYS.document, previous);
    } catch {
      /* nothing more can be done from here; the failure below is what the user sees */
    }
    throw new HostError(STORAGE_FULL, STORAGE_FULL);
  }
}

export function createBrowserAdapter(options: BrowserAdapterOptions = {}): StorageAdapter {
  const storage = options.storage ?? globalThis.localStorage;
  const download = options.download ?? downloadText;
  const pickFile = options.pickFile ?? pickJsonFile;
  const now = options.now ?? (() => new Date());

  const envelopeOf = (text: string | null): DocumentEnvelope | null => {
    const value = parsedJson(text);
    return value === null ? null : parseEnvelope(value);
  };
  const storedEnvelope = () => envelopeOf(readText(storage, BROWSER_KEYS.document));

  return {
    async load(): Promise<LoadedDocument> {
      return { directory: BROWSER_DIRECTORY, document: storedEnvelope() };
    },

    async loadLegacy(onSent?: () => void): Promise<LegacyValues> {
      onSent?.();
      return {
        appData: readJson(storage, BROWSER_KEYS.legacyAppData),
        guideState: readJson(storage, BROWSER_KEYS.legacyGuideState),
        languagePreference: legacyLanguage(storage.getItem(BROWSER_KEYS.legacyLanguage)),
      };
    },

    async save(envelope, expectedRevision, force = false) {
      // Parsed even when forced: a damaged stored value is never written over blindly.
      const text = readText(storage, BROWSER_KEYS.document);
      const stored = envelopeOf(text);
      if (!force && (stored?.revision ?? null) !== expectedRevision) throw new HostError(REVISION_CONFLICT, REVISION_CONFLICT);
      writeDocument(storage, JSON.stringify(envelope), text);
    },

    async export(envelope) {
      download(defaultExportFileName(now()), JSON.stringify(envelope, null, 2));
      return true;
    },

    async chooseRestore() {
      const file = await pickFile();
      if (file === null) return null;
      return parseEnvelope(JSON.parse(await file.text()) as unknown);
    },

    async replace(envelope) {
      writeDocument(storage, JSON.stringify(envelope), readText(storage, BROWSER_KEYS.document));
    },

    async writeLegacyLanguage(preference) {
      storage.setItem(BROWSER_KEYS.legacyLanguage, preference);
    },

    async clearLegacyAppData() {
      storage.removeItem(BROWSER_KEYS.legacyAppData);
    },
    async clearLegacyGuideState() {
      storage.removeItem(BROWSER_KEYS.legacyGuideState);
    },
    async clearLegacyLanguage() {
      storage.removeItem(BROWSER_KEYS.legacyLanguage);
    },

    async deleteDocument() {
      storage.removeItem(BROWSER_KEYS.document);
    },
  };
}
