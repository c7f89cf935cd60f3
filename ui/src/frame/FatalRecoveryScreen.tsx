import { Component, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { TriangleAlert } from 'lucide-react';

type Actions = { restart: () => void; exportLogs: () => Promise<boolean>; record: (event: string) => void };

export function FatalRecoveryScreen({ actions }: { actions: Actions }) {
  const { t } = useTranslation('settings');
  const [exported, setExported] = useState(false);
  return (
    <div className="fatal-screen">
      <section className="recovery-panel" role="alert" aria-labelledby="fatal-title">
        <header>
          <TriangleAlert size={26} aria-hidden />
          <h2 id="fatal-title">{t('fatalRecoveryTitle')}</h2>
        </header>
        <p>{t('fatalRecoveryCopy')}</p>
        <div className="button-row">
          <button type="button" className="button primary" onClick={actions.restart}>
            {t('restartApp')}
          </button>
          <button
            type="button"
            className="button"
            onClick={() => actions.exportLogs().then((written) => written && setExported(true), () => {})}
          >
            {t('exportDiagnostics')}
          </button>
        </div>
        {exported && <p role="status">{t('diagnosticsExported')}</p>}
      </section>
    </div>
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
