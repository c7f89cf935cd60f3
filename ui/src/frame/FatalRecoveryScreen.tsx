import { Component, useEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { TriangleAlert } from 'lucide-react';
import { isInsideHost } from '../host/bridge';

type Actions = { restart: () => void; exportLogs: () => Promise<boolean>; record: (event: string) => void };

// Replaces the whole frame, so it is the page's main content and its heading;
// it takes focus so that keyboard and screen-reader users land on it.
export function FatalRecoveryScreen({ actions }: { actions: Actions }) {
  const { t } = useTranslation('settings');
  const [exported, setExported] = useState(false);
  const panel = useRef<HTMLElement>(null);
  useEffect(() => panel.current?.focus(), []);
  return (
    <main className="fatal-screen">
      <section ref={panel} tabIndex={-1} className="recovery-panel" role="alert" aria-labelledby="fatal-title">
        <header>
          <TriangleAlert size={26} aria-hidden />
          <h1 id="fatal-title">{t('fatalRecoveryTitle')}</h1>
        </header>
        <p>{t('fatalRecoveryCopy')}</p>
        <div className="button-row">
          <button type="button" className="button primary" onClick={actions.restart}>
            {t('restartApp')}
          </button>
          {isInsideHost() && (
            <button
              type="button"
              className="button"
              onClick={() => actions.exportLogs().then((written) => written && setExported(true), () => {})}
            >
              {t('exportDiagnostics')}
            </button>
          )}
        </div>
        {exported && <p role="status">{t('diagnosticsExported')}</p>}
      </section>
    </main>
  );
}

type BoundaryProps = { actions: Actions; children: ReactNode };

// Any failure while drawing replaces the frame; nothing is written from here.
export class ErrorBoundary extends Component<BoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override componentDidCatch() {
    this.props.actions.record('frontend_fatal_error');
  }

  override render() {
    return this.state.failed ? <FatalRecoveryScreen actions={this.props.actions} /> : this.props.children;
  }
}
