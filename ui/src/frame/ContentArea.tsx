import { useEffect, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Database, Leaf, TriangleAlert } from 'lucide-react';
import { reportPageDrawn } from '../host/benchMark';

type Props = {
  loaded: boolean;
  storageError: string;
  incidentVisible: boolean;
  innerScroll: boolean;
  recovery: { onRetry: () => void; onRestore: () => void; onChooseLocation: () => void; onExportDiagnostics: () => void };
  incident: { onExportDiagnostics: () => void; onRestart: () => void; onDismiss: () => void };
  children: ReactNode;
};

export function LoadingState({ text }: { text: string }) {
  return (
    <div className="state-panel" role="status">
      <Leaf size={28} aria-hidden />
      <p>{text}</p>
    </div>
  );
}

// Loading first, then the storage-recovery section instead of any page, then
// the incident notice above the active page.
export function ContentArea(props: Props) {
  const { t } = useTranslation('settings');
  // The page's own effects ran before this one: its first content is in the document.
  const pageShown = props.loaded && !props.storageError;
  useEffect(() => {
    if (pageShown) reportPageDrawn();
  }, [pageShown]);
  return (
    <main className="content-area" data-scroll={props.innerScroll ? 'inner' : 'page'}>
      {!props.loaded ? (
        <LoadingState text={t('loadingSchedule', { ns: 'calendar' })} />
      ) : props.storageError ? (
        <section className="recovery-panel" aria-labelledby="storage-recovery-title" data-testid="storage-recovery">
          <header>
            <Database size={24} aria-hidden />
            <h2 id="storage-recovery-title">{t('storageUnavailable')}</h2>
          </header>
          <p>{t('storageUnavailableCopy')}</p>
          <p className="error-detail" data-testid="storage-error">
            <small>{props.storageError}</small>
          </p>
          <div className="button-row">
            <button type="button" className="button primary" onClick={props.recovery.onRetry}>
              {t('retry')}
            </button>
            <button type="button" className="button" onClick={props.recovery.onRestore}>
              {t('restoreJson')}
            </button>
            <button type="button" className="button" onClick={props.recovery.onChooseLocation}>
              {t('chooseNewLocation')}
            </button>
            <button type="button" className="button" onClick={props.recovery.onExportDiagnostics}>
              {t('exportDiagnostics')}
            </button>
          </div>
        </section>
      ) : (
        <>
          {props.incidentVisible && (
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
