import { createRoot } from 'react-dom/client';
import '../assets/styles/index.css';
import { invoke, isInsideHost } from './host/bridge';
import { applyLanguage, defaultProfileName, initLocalization, readSystemLocale } from './i18n';
import { createStorageAdapter, createStorageClient } from './storage';
import { createDiagnosticsClient } from './diagnostics/diagnosticsClient';
import { createControllers } from './controllers';
import { Root } from './frame/Root';
import { benchMark } from './host/benchMark';

async function start() {
  benchMark('entry');
  const adapter = createStorageAdapter();
  await initLocalization({
    readLegacyLanguage: async () => (await adapter.loadLegacy()).languagePreference,
    hostLocale: () => (isInsideHost() ? invoke<string | null>('plugin:os|locale') : null),
  });
  // Diagnostics first, so a failing load is recorded.
  const diagnostics = createDiagnosticsClient();
  const storage = createStorageClient({ adapter, applyLanguage, defaultProfileName, readSystemLocale: () => readSystemLocale() });
  const controllers = createControllers({ storage, diagnostics });
  createRoot(document.getElementById('root')!).render(<Root controllers={controllers} />);
}

void start();
