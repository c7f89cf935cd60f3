import { useEffect, useMemo, useSyncExternalStore } from 'react';
import { createDiagnosticsClient } from '../diagnostics/diagnosticsClient';
import { activeLanguage, applyLanguage, defaultProfileName, onLanguageChanged, readSystemLocale } from '../i18n';
import { createStorageClient, installExitFlush, type AnyStorageAdapter } from '../storage';
import { ErrorBoundary } from '../shell/FatalRecoveryScreen';
import { App } from './App';

function useActiveLanguage() {
  return useSyncExternalStore(onLanguageChanged, activeLanguage);
}

// Creates the two long-lived clients, diagnostics first, and keeps the
// active language for everything below.
export function Root({ adapter }: { adapter: AnyStorageAdapter }) {
  const language = useActiveLanguage();
  const diagnostics = useMemo(() => createDiagnosticsClient(), []);
  const storage = useMemo(
    () => createStorageClient({ adapter, applyLanguage, defaultProfileName, readSystemLocale: () => readSystemLocale() }),
    [adapter],
  );
  useEffect(() => installExitFlush(storage), [storage]);

  const actions = useMemo(
    () => ({
      restart: () => void diagnostics.restart(),
      exportLogs: () => diagnostics.exportLogs(),
      record: (event: string) => diagnostics.record(event as 'frontend_fatal_error'),
    }),
    [diagnostics],
  );

  return (
    <div lang={language} className="root-language">
      <ErrorBoundary actions={actions}>
        <App storage={storage} diagnostics={diagnostics} />
      </ErrorBoundary>
    </div>
  );
}
