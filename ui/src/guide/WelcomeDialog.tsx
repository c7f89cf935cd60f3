import { useEffect, useId, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { ChevronRight, Leaf, Timer } from 'lucide-react';
import { Logo } from '../frame/Logo';

// A choice, not a notice: no close button and no backdrop close; "Not now" is the way out.
export function WelcomeDialog({ onStart, onSkip }: { onStart: () => void; onSkip: () => void }) {
  const { t } = useTranslation('guides');
  const titleId = useId();
  const copyId = useId();
  const start = useRef<HTMLButtonElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const previous = document.activeElement as HTMLElement | null;
    start.current?.focus();
    return () => {
      if (previous?.isConnected) previous.focus();
    };
  }, []);
  const [first, second] = t('welcomeTitle').split('\n');

  const trapTab = (event: React.KeyboardEvent) => {
    if (event.key !== 'Tab' || !panel.current) return;
    const items = [...panel.current.querySelectorAll<HTMLElement>('button')];
    const index = items.indexOf(document.activeElement as HTMLElement);
    const next = event.shiftKey ? (index <= 0 ? items.length - 1 : index - 1) : (index + 1) % items.length;
    event.preventDefault();
    items[next].focus();
  };

  return (
    <div className="guide-welcome-backdrop">
      <div
        ref={panel}
        className="guide-welcome"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={copyId}
        onKeyDown={trapTab}
        data-testid="guide-welcome"
      >
        <Logo size={44} />
        <p className="guide-kicker">{t('welcomeKicker')}</p>
        <h2 id={titleId}>
          <span>{first}</span>
          {second !== undefined && <span>{second}</span>}
        </h2>
        <p id={copyId}>{t('welcomeCopy')}</p>
        <ul className="guide-principles">
          <li>
            <Leaf size={18} aria-hidden />
            {t('principleLife')}
          </li>
          <li>
            <Timer size={18} aria-hidden />
            {t('principleFocus')}
          </li>
        </ul>
        <div className="guide-welcome-actions">
          <button ref={start} type="button" className="button primary" onClick={onStart}>
            {t('startGuide')}
            <ChevronRight size={16} aria-hidden />
          </button>
          <button type="button" className="link-button" onClick={onSkip}>
            {t('skipGuide')}
          </button>
        </div>
      </div>
    </div>
  );
}
