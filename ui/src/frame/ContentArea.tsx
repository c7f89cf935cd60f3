import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Database, TriangleAlert } from 'lucide-react';
import { reportPageDrawn } from '../host/benchMark';
import { LoadingState } from './LoadingState';
import { preloadInsightsPage } from './pages';
import { RECOVERY_REASON_KEYS, recoveryReason } from './recoveryReason';

type Props = {
  loaded: boolean;
  /** The page is drawn from the start view until the document arrives: seen, not yet usable. */
  previewing?: boolean;
  storageError: string;
  /** The failure's code, when it has one: it alone decides the explanation. */
  storageErrorCode?: string | null;
  incidentVisible: boolean;
  innerScroll: boolean;
  recovery: {
    onRetry: () => void;
    onRestore: () => void;
    /** Absent where there is no folder to choose (browser mode). */
    onChooseLocation?: () => void;
    /** Absent where there are no diagnostics to export (browser mode). */
    onExportDiagnostics?: () => void;
  };
  incident: { onExportDiagnostics: () => void; onRestart: () => void; onDismiss: () => void };
  children: ReactNode;
};

export const MAIN_CONTENT_ID = 'main-content';

// Shown instead of any page while the data cannot be loaded: it takes focus and
// is announced, says in the user's language what went wrong and keeps the
// host's own words below in small print.
function StorageRecovery({ error, code, actions }: { error: string; code: string | null | undefined; actions: Props['recovery'] }) {
  const { t } = useTranslation('settings');
  const panel = useRef<HTMLElement>(null);
  useEffect(() => panel.current?.focus(), []);
  const canChooseFolder = actions.onChooseLocation !== undefined;
  return (
    <section
      ref={panel}
      tabIndex={-1}
      role="alert"
      className="recovery-panel"
      aria-labelledby="storage-recovery-title"
      data-testid="storage-recovery"
    >
      <header>
        <Database size={24} aria-hidden />
        <h2 id="storage-recovery-title">{t('storageUnavailable')}</h2>
      </header>
      <p className="recovery-reason" data-testid="storage-reason">
        {t(RECOVERY_REASON_KEYS[recoveryReason(code)])}
      </p>
      <p>{t(canChooseFolder ? 'storageUnavailableCopy' : 'storageUnavailableCopyBrowser')}</p>
      <p className="error-detail" data-testid="storage-error">
        <small>{error}</small>
      </p>
      <div className="button-row">
        <button type="button" className="button primary" onClick={actions.onRetry}>
          {t('retry')}
        </button>
        <button type="button" className="button" onClick={actions.onRestore}>
          {t('restoreJson')}
        </button>
        {actions.onChooseLocation && (
          <button type="button" className="button" onClick={actions.onChooseLocation}>
            {t('chooseNewLocation')}
          </button>
        )}
        {actions.onExportDiagnostics && (
          <button type="button" className="button" onClick={actions.onExportDiagnostics}>
            {t('exportDiagnostics')}
          </button>
        )}
      </div>
    </section>
  );
}

// Loading first, then the storage-recovery section instead of any page, then
// the incident notice above the active page.
export function ContentArea(props: Props) {
  const { t } = useTranslation('settings');
  // The page's own layout effects ran before this one: its first content is in
  // the document, and the next frame shows it. A passive effect can come a
  // frame late, after the page was already painted.
  const pageShown = props.loaded && !props.storageError;
  const previewing = !props.loaded && props.previewing === true;
  useLayoutEffect(() => {
    if (pageShown || previewing) reportPageDrawn('week-drawn');
    if (pageShown) reportPageDrawn('ready');
  }, [pageShown, previewing]);
  useEffect(() => {
    if (pageShown) preloadInsightsPage();
  }, [pageShown]);
  return (
    <main
      id={MAIN_CONTENT_ID}
      tabIndex={-1}
      className="content-area"
      data-scroll={props.innerScroll ? 'inner' : 'page'}
      inert={previewing}
      aria-busy={previewing}
      data-previewing={previewing || undefined}
    >
      {!props.loaded && !previewing ? (
        <LoadingState text={t('loadingSchedule', { ns: 'calendar' })} />
      ) : props.storageError ? (
        <StorageRecovery error={props.storageError} code={props.storageErrorCode} actions={props.recovery} />
      ) : (
        <>
          {props.incidentVisible && props.loaded && (
            <section className="incident-notice" aria-labelledby="incident-title" data-testid="incident-notice">
              <header>
                <TriangleAlert size={22} aria-hidden />
                <h2 id="incident-title">{t('unexpectedExitTitle')}</h2>
              </header>
              <p>{t('unexpectedExitCopy')}</p>
              <div className="button-row">
                <button type="button" className="button" onClick={props.incident.onExportDiagnostics}>
                  {t('exportDiagnostics')}
                </button>
                <button type="button" className="button" onClick={props.incident.onRestart}>
                  {t('restartApp')}
                </button>
                <button type="button" className="button primary" onClick={props.incident.onDismiss}>
                  {t('dismiss')}
                </button>
              </div>
            </section>
          )}
          {props.children}
        </>
      )}
    </main>
  );
}
