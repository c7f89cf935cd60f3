// Everything the interface builds before its first render, in order: the
// storage adapter, the language of the first screen, the two clients and the
// controllers. Each host value is asked for once: the legacy store's read
// serves both the first screen's language and the migration of old data.

import { invoke, isInsideHost } from './host/bridge';
import { benchMark } from './host/benchMark';
import { applyLanguage, defaultProfileName, initLocalization, readSystemLocale } from './i18n';
import { createStorageAdapter, createStorageClient } from './storage';
import { createDiagnosticsClient } from './diagnostics/diagnosticsClient';
import { createControllers, type Controllers } from './controllers';

export async function startInterface(): Promise<Controllers> {
  benchMark('entry');
  const adapter = createStorageAdapter();
  // The document is asked for first: its transfer and parsing overlap the
  // language's look-ups instead of waiting for them.
  const document = adapter.load();
  document.catch(() => {
    /* the storage client reports it */
  });
  const legacy = adapter.loadLegacy();
  await initLocalization({
    readLegacyLanguage: async () => (await legacy).languagePreference,
    hostLocale: () => (isInsideHost() ? invoke<string | null>('plugin:os|locale') : null),
  });
  // Diagnostics first, so a failing load is recorded.
  const diagnostics = createDiagnosticsClient();
  const storage = createStorageClient({
    adapter,
    legacy,
    document,
    applyLanguage,
    defaultProfileName,
    readSystemLocale: () => readSystemLocale(),
  });
  return createControllers({ storage, diagnostics });
}
