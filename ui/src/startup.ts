// Everything the interface builds before its first render, in order: the
// storage adapter, the language of the first screen, the two clients and the
// controllers. Each host value is asked for once: the legacy store's read
// serves both the first screen's language and the migration of old data.

import { invoke, isInsideHost } from './host/bridge';
import { benchMark } from './host/benchMark';
import { applyLanguage, defaultProfileName, initLocalization, readSystemLocale } from './i18n';
import { createStorageAdapter, createStorageClient, hasStartViewOperations } from './storage';
import { createDiagnosticsClient } from './diagnostics/diagnosticsClient';
import { createControllers, type Controllers } from './controllers';

export async function startInterface(): Promise<Controllers> {
  benchMark('entry');
  const adapter = createStorageAdapter();
  let legacySent!: () => void;
  const sent = new Promise<void>((resolve) => (legacySent = resolve));
  const legacy = adapter.loadLegacy(legacySent);
  // Asked at once: the settings page needs the system language anyway.
  const hostLocale = isInsideHost() ? invoke<string | null>('plugin:os|locale') : null;
  hostLocale?.catch(() => {
    /* the language falls back to the browser's */
  });
  const localized = initLocalization({
    readLegacyLanguage: async () => (await legacy).languagePreference,
    hostLocale: () => hostLocale,
  });
  // The host answers commands one after another, and reading years of data
  // keeps it busy for a while: the document is asked for right behind the
  // legacy store's reads, so those are answered first and the frame is drawn
  // while the data comes.
  // The start view, when the host kept one, is answered before the document
  // and draws the week while the rest comes.
  const asked = Promise.race([sent, legacy.catch(() => undefined)]);
  const startView = hasStartViewOperations(adapter) ? asked.then(() => adapter.loadStartView(new Date())) : undefined;
  const document = asked.then(() => adapter.load());
  document.catch(() => {
    /* the storage client reports it */
  });
  await localized;
  // Diagnostics first, so a failing load is recorded.
  const diagnostics = createDiagnosticsClient();
  const storage = createStorageClient({
    adapter,
    legacy,
    document,
    startView,
    applyLanguage,
    defaultProfileName,
    readSystemLocale: () => readSystemLocale(),
  });
  return createControllers({ storage, diagnostics });
}
