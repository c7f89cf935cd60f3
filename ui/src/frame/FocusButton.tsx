import { useTranslation } from 'react-i18next';
import { Clock, Play } from 'lucide-react';
import { focusButtonContent } from '@core/focus';
import type { FocusSession } from '@core/records';
import { useControllers } from '../controllers';
import { useTickingNow } from '../controllers/clock';
import { useStore } from '../controllers/store';
import type { FocusStatus } from '../controllers/types';

// What every focus button shows. The running time ticks here, in the only
// component that shows it.
export function FocusButtonContent({ session }: { session: FocusSession | undefined }) {
  const { t } = useTranslation('calendar');
  const { clock } = useControllers();
  const now = useTickingNow(clock, session?.status === 'running');
  const content = focusButtonContent(session, now);
  if (content.state === 'running') {
    return (
      <>
        <span className="dot" aria-hidden />
        <span className="label">{t(content.key)}</span>
        <span className="figures">{content.elapsed}</span>
      </>
    );
  }
  if (content.state === 'pending') {
    return (
      <>
        <Clock size={16} aria-hidden />
        <span className="label">{t(content.key)}</span>
      </>
    );
  }
  return (
    <>
      <Play size={16} aria-hidden />
      <span className="label">{t(content.key)}</span>
    </>
  );
}

type FocusButtonProps = { projectId?: string; className?: string; guide?: string; label?: string };

export function FocusButton({ projectId, className = 'focus-button', guide, label }: FocusButtonProps) {
  const { storage, actions } = useControllers();
  const stored = useStore(storage);
  const session = stored.data.focusSession;
  const status: FocusStatus = session?.status ?? 'none';
  return (
    <button
      type="button"
      className={className}
      data-status={status}
      data-guide={guide}
      aria-label={label}
      disabled={!stored.loaded || stored.storageError !== ''}
      onClick={() => actions.openFocus(projectId)}
    >
      <FocusButtonContent session={session} />
    </button>
  );
}
