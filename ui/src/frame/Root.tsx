import { useEffect, useMemo } from 'react';
import { activeLanguageStore } from '../i18n';
import { useStore } from '../controllers/store';
import { installExitFlush } from '../storage';
import { ControllersProvider, type Controllers } from '../controllers';
import { ErrorBoundary } from './FatalRecoveryScreen';
import { App } from './App';
import { PageReloadedNotice, SavingOnExit, UnsavedOnExit } from './ExitNotices';
import { SyncNotice } from './SyncNotice';

// Keeps the active language for everything below and wraps the frame in the
// error boundary. The clients and controllers are made before the first render.
export function Root({ controllers }: { controllers: Controllers }) {
  const language = useStore(activeLanguageStore);
  const { storage, diagnostics } = controllers;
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
        <ControllersProvider controllers={controllers}>
          <App />
          <PageReloadedNotice />
          <SyncNotice />
          <SavingOnExit />
          <UnsavedOnExit />
        </ControllersProvider>
      </ErrorBoundary>
    </div>
  );
}
