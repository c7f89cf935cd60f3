import { Suspense, useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import type { DiagnosticsClient } from '../diagnostics/diagnosticsClient';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import { isInsideHost } from '../host/bridge';
import { ContentArea, LoadingState, MAIN_CONTENT_ID } from './ContentArea';
import { DialogLayer } from './DialogLayer';
import { PlanningLayer } from '../planning/PlanningLayer';
import { BoundaryNotice } from '../life/BoundaryNotice';
import { PAGES } from './pages';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';
import { chooseNewLocation, restoreFromRecovery } from './recoveryActions';

export function App() {
  const controllers = useControllers();
  const { storage, diagnostics, navigation } = controllers;
  const stored = useStore(storage);
  const diagnosis = useStore(diagnostics);
  const { activePage, settingsPage } = useStore(navigation);
  useEdgeTriggeredRecords(stored.storageError, stored.saveState, diagnostics);

  const { t } = useTranslation();
  const page = PAGES[activePage];
  return (
    <div className="app-frame">
      <a
        className="skip-link"
        href={`#${MAIN_CONTENT_ID}`}
        onClick={(event) => {
          // Focus without touching the address, which the pages may use.
          event.preventDefault();
          document.getElementById(MAIN_CONTENT_ID)?.focus();
        }}
      >
        {t('skipToContent')}
      </a>
      <Sidebar />
      <div className="workspace">
        <TopBar />
        <ContentArea
          loaded={stored.loaded}
          storageError={stored.storageError}
          storageErrorCode={stored.storageErrorCode}
          incidentVisible={diagnosis.incidentCount !== null}
          innerScroll={page.innerScroll?.(settingsPage) ?? false}
          recovery={{
            onRetry: () => {
              // Nothing of the user's is pending while the data cannot be
              // loaded; the client's leave-page guard must not stop our own reload.
              storage.dispose();
              window.location.reload();
            },
            onRestore: () => restoreFromRecovery(storage),
            onChooseLocation: stored.canChooseDirectory ? () => chooseNewLocation(storage) : undefined,
            onExportDiagnostics: isInsideHost() ? () => void diagnostics.exportLogs() : undefined,
          }}
          incident={{
            onExportDiagnostics: () => void diagnostics.exportLogs(),
            onRestart: () => void diagnostics.restart(),
            onDismiss: () => diagnostics.dismissIncident().catch(() => {}),
          }}
        >
          <PageView />
        </ContentArea>
      </div>
      <DialogLayer />
      <PlanningLayer />
      <BoundaryNotice />
    </div>
  );
}

function PageView() {
  const { t } = useTranslation();
  const { navigation } = useControllers();
  const { activePage } = useStore(navigation);
  const { Component, loading } = PAGES[activePage];
  const fallback = loading ? <LoadingState text={t(loading.key, { ns: loading.ns })} /> : null;
  return (
    <Suspense fallback={fallback}>
      <Component />
    </Suspense>
  );
}

// Records a load failure and a save failure once each time they begin.
function useEdgeTriggeredRecords(storageError: string, saveState: string, diagnostics: DiagnosticsClient) {
  const previousError = useRef('');
  const previousSave = useRef(saveState);
  useEffect(() => {
    if (storageError !== '' && previousError.current === '') diagnostics.record('data_load_failed');
    previousError.current = storageError;
  }, [storageError, diagnostics]);
  useEffect(() => {
    if (saveState === 'error' && previousSave.current !== 'error') diagnostics.record('data_save_failed');
    previousSave.current = saveState;
  }, [saveState, diagnostics]);
}
