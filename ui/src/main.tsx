import { createRoot } from 'react-dom/client';
import '../assets/styles/index.css';
import { invoke, isInsideHost } from './host/bridge';
import { initLocalization } from './i18n';
import { createStorageAdapter } from './storage';
import { Root } from './app/Root';

async function start() {
  const adapter = createStorageAdapter();
  await initLocalization({
    readLegacyLanguage: async () => (await adapter.loadLegacy()).languagePreference,
    hostLocale: () => (isInsideHost() ? invoke<string | null>('plugin:os|locale') : null),
  });
  createRoot(document.getElementById('root')!).render(<Root adapter={adapter} />);
}

void start();
