import { Component as ReactComponent, memo, startTransition, Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { DiagnosticsClient } from '../diagnostics/diagnosticsClient';
import { useControllers } from '../controllers';
import { useStore, useStoreValue } from '../controllers/store';
import { isInsideHost } from '../host/bridge';
import { ContentArea, MAIN_CONTENT_ID } from './ContentArea';
import { LoadingState } from './LoadingState';
import { DialogLayer } from './DialogLayer';
import { PlanningLayer } from '../planning/PlanningLayer';
import { BoundaryNotice } from '../life/BoundaryNotice';
import { insightsPageLoaded, PAGES } from './pages';
import { PageUnseen, whenUserPauses } from './unseen';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';
import { chooseNewLocation, restoreFromRecovery } from './recoveryActions';

// The frame's parts follow their own stores: the frame redraws for a save's
// progress, and they must not redraw with it (the week alone is tens of
// milliseconds with years of data).
const FrameSidebar = memo(Sidebar);
const FrameTopBar = memo(TopBar);
const FrameDialogs = memo(DialogLayer);
const FramePlanning = memo(PlanningLayer);
const FrameBoundary = memo(BoundaryNotice);

export function App() {
  const controllers = useControllers();
  const { storage, diagnostics, navigation } = controllers;
  const loaded = useStoreValue(storage, (state) => state.loaded);
  const previewing = useStoreValue(storage, (state) => state.previewing);
  const storageError = useStoreValue(storage, (state) => state.storageError);
  const storageErrorCode = useStoreValue(storage, (state) => state.storageErrorCode);
  const canChooseDirectory = useStoreValue(storage, (state) => state.canChooseDirectory);
  const saveState = useStoreValue(storage, (state) => state.saveState);
  const diagnosis = useStore(diagnostics);
  const { activePage, settingsPage } = useStore(navigation);
  useEdgeTriggeredRecords(storageError, saveState, diagnostics);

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
      <FrameSidebar />
      <div className="workspace">
        <FrameTopBar />
        <ContentArea
          loaded={loaded}
          // Only the week is drawn from the start view; other pages wait for the whole document.
          previewing={previewing && activePage === 'calendar'}
          storageError={storageError}
          storageErrorCode={storageErrorCode}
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
            onChooseLocation: canChooseDirectory ? () => chooseNewLocation(storage) : undefined,
            onExportDiagnostics: isInsideHost() ? () => void diagnostics.exportLogs() : undefined,
          }}
          incident={{
            onExportDiagnostics: () => void diagnostics.exportLogs(),
            onRestart: () => void diagnostics.restart(),
            onDismiss: () => diagnostics.dismissIncident().catch(() => {}),
          }}
        >
          <FramePage />
        </ContentArea>
      </div>
      <FrameDialogs />
      <FramePlanning />
      <FrameBoundary />
    </div>
  );
}

// A failure while the page is drawn unseen is not the user's to see: that
// drawing is dropped, and a visit draws the page afresh, where a failure is
// handled as on any page.
class UnseenBoundary extends ReactComponent<{ unseen: boolean; onFailed: () => void; children: ReactNode }, { error: unknown }> {
  override state = { error: undefined as unknown };
  static getDerivedStateFromError(error: unknown) {
    return { error };
  }
  override render() {
    if (this.state.error === undefined) return this.props.children;
    if (!this.props.unseen) throw this.state.error;
    queueMicrotask(this.props.onFailed);
    return null;
  }
}

// Until its first visit, the insights page is also drawn unseen, in a
// transition, once its script is in, the user pauses and no save is under way:
// laid out at the content's width but invisible, inert and out of the
// accessibility tree, so that its charts size and fill themselves while the
// user is still on the week, and the first visit only shows it. After that
// visit it is drawn afresh on each visit, as every other page.
const FramePage = memo(function PageView() {
  const { t } = useTranslation();
  const { navigation, storage } = useControllers();
  const { activePage } = useStore(navigation);
  const insightsLoaded = useStore(insightsPageLoaded);
  // A save and the drawing ahead would hold the page in turns.
  const saving = useCallback(() => storage.getSnapshot().saveState === 'loading', [storage]);
  const [drawUnseen, setDrawUnseen] = useState(true);
  const [unseenStarted, setUnseenStarted] = useState(false);
  const onInsights = activePage === 'insights';
  if (onInsights && drawUnseen) setDrawUnseen(false);
  useEffect(() => {
    if (insightsLoaded && drawUnseen) return whenUserPauses(() => startTransition(() => setUnseenStarted(true)), saving);
  }, [insightsLoaded, drawUnseen, saving]);
  const fallback = (page: typeof activePage) => {
    const { loading } = PAGES[page];
    return loading ? <LoadingState text={t(loading.key, { ns: loading.ns })} /> : null;
  };
  const { Component } = PAGES[activePage];
  const Insights = PAGES.insights.Component;
  // The same element while the page stays: the unseen drawing's end does not redraw the page in view.
  const page = useMemo(() => <Component />, [Component]);
  const unseen = !onInsights;
  const unseenValue = useMemo(() => ({ unseen, busy: saving }), [unseen, saving]);
  return (
    <>
      {!onInsights && <Suspense fallback={fallback(activePage)}>{page}</Suspense>}
      {(onInsights || (unseenStarted && drawUnseen)) && (
        <div className={unseen ? 'unseen-page' : undefined} inert={unseen} aria-hidden={unseen || undefined}>
          <PageUnseen.Provider value={unseenValue}>
            <UnseenBoundary unseen={unseen} onFailed={() => setDrawUnseen(false)}>
              <Suspense fallback={onInsights ? fallback('insights') : null}>
                <Insights />
              </Suspense>
            </UnseenBoundary>
          </PageUnseen.Provider>
        </div>
      )}
    </>
  );
});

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
