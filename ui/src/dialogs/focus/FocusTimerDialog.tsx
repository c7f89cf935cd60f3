import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { AlertTriangle, Timer } from 'lucide-react';
import { focusElapsedMilliseconds, formatElapsed, isLongFocus } from '@core/focus';
import type { FocusSession } from '@core/records';
import { Dialog } from '../../frame/Dialog';
import { formatDateTime } from './formatDateTime';

type Props = {
  session: Extract<FocusSession, { status: 'running' }>;
  /** The focus clock. */
  now: number;
  onEnd: () => void;
  onClose: () => void;
};

export function LongFocusWarning() {
  const { t } = useTranslation('calendar');
  return (
    <div className="form-notice warning" role="note">
      <AlertTriangle size={16} aria-hidden />
      <div>
        <strong>{t('possibleForgotten')}</strong>
        <span>{t('longFocusWarning')}</span>
      </div>
    </div>
  );
}

export function FocusTimerDialog({ session, now, onEnd, onClose }: Props) {
  const { t, i18n } = useTranslation('calendar');
  const end = useRef<HTMLButtonElement>(null);
  const elapsed = focusElapsedMilliseconds(session, now);
  return (
    <Dialog
      title={t('focusRunning')}
      icon={<Timer size={22} aria-hidden />}
      onClose={onClose}
      initialFocus={end}
      className="focus-dialog"
      testId="focus-timer"
    >
      <p className="focus-started">
        <span>{t('startedAt')}</span> <time dateTime={session.startedAt}>{formatDateTime(session.startedAt, i18n.language)}</time>
      </p>
      <p className="focus-elapsed figures" role="timer" aria-live="polite" aria-atomic="true" data-testid="focus-elapsed">
        {formatElapsed(elapsed)}
      </p>
      {isLongFocus(elapsed) && <LongFocusWarning />}
      <div className="dialog-actions">
        <button ref={end} type="button" className="button primary" onClick={onEnd}>
          {t('endFocus')}
        </button>
      </div>
    </Dialog>
  );
}
