import { useTranslation } from 'react-i18next';
import { Clock, Play } from 'lucide-react';
import { focusButtonContent } from '@core/focus';
import type { FocusSession } from '@core/records';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import type { FocusStatus } from '../controllers/types';

// What every focus button shows. Only this component reads the focus clock,
// so a running timer re-renders the buttons, not the whole frame.
export function FocusButtonContent({ session }: { session: FocusSession | undefined }) {
  const { t } = useTranslation('calendar');
  const { focus } = useControllers();
  const now = useStore(focus.ticker);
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

type FocusButtonProps = {
  projectId?: string;
  className?: string;
  guide?: string;
  label?: string;
  /** Id of an element that tells this button apart from others (a project card's name). */
  describedBy?: string;
};

export function FocusButton({ projectId, className = 'focus-button', guide, label, describedBy }: FocusButtonProps) {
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
      aria-describedby={describedBy}
      disabled={!stored.loaded || stored.storageError !== ''}
      onClick={() => actions.openFocus(projectId)}
    >
      <FocusButtonContent session={session} />
    </button>
  );
}
