import { useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ChevronRight, X } from 'lucide-react';
import type { GuideStep } from '@core/guide';
import { PASSTHROUGH_ATTRIBUTE } from '../frame/Dialog';
import { cardPosition, needsScroll, sameRect, spotlightRect, type Rect } from './spotlight';

type Props = {
  step: GuideStep;
  index: number;
  count: number;
  onNext: () => void;
  onSkip: () => void;
  onExit: () => void;
};

type Measured = { target: Rect; spot: Rect } | null;

function findTarget(name: string): HTMLElement | null {
  for (const element of document.querySelectorAll<HTMLElement>(`[data-guide="${CSS.escape(name)}"]`)) {
    // A page drawn ahead of its visit is laid out, but inert and unseen.
    if (element.closest('[inert]') !== null) continue;
    const box = element.getBoundingClientRect();
    if (box.width > 0 || box.height > 0) return element;
  }
  return null;
}

function rectOf(box: DOMRect, width: number, height: number): Rect {
  // The element as far as it is inside the window.
  const top = Math.max(0, box.top);
  const left = Math.max(0, box.left);
  const right = Math.min(width, box.right);
  const bottom = Math.min(height, box.bottom);
  return { top, left, right, bottom, width: right - left, height: bottom - top };
}

// Follows the step's target: measured on every document change, resize and
// scroll anywhere (scroll does not bubble, so it is caught on the way down),
// at most once a frame, and only a changed rectangle is drawn again.
function useSpotlight(target: string): Measured {
  const [measured, setMeasured] = useState<Measured>(null);
  const current = useRef<Measured>(null);

  useEffect(() => {
    let frame = 0;
    const measure = () => {
      frame = 0;
      const element = findTarget(target);
      let next: Measured = null;
      if (element) {
        let box = element.getBoundingClientRect();
        if (needsScroll(box, window.innerHeight)) {
          element.scrollIntoView({ block: 'center', inline: 'nearest' });
          box = element.getBoundingClientRect();
        }
        const width = window.innerWidth;
        const height = window.innerHeight;
        next = { target: rectOf(box, width, height), spot: spotlightRect(box, width, height) };
      }
      const previous = current.current;
      if (previous === next || (previous && next && sameRect(previous.spot, next.spot) && sameRect(previous.target, next.target))) return;
      current.current = next;
      setMeasured(next);
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(measure);
    };
    measure();
    const observer = new MutationObserver(schedule);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    window.addEventListener('resize', schedule);
    document.addEventListener('scroll', schedule, true);
    return () => {
      if (frame !== 0) cancelAnimationFrame(frame);
      observer.disconnect();
      window.removeEventListener('resize', schedule);
      document.removeEventListener('scroll', schedule, true);
    };
  }, [target]);

  return measured;
}

// Four panels around a box, in viewport pixels.
function panels(box: Rect) {
  return [
    { top: 0, left: 0, width: '100vw', height: box.top },
    { top: box.top, left: 0, width: box.left, height: box.height },
    { top: box.top, left: box.right, width: `calc(100vw - ${box.right}px)`, height: box.height },
    { top: box.bottom, left: 0, width: '100vw', height: `calc(100vh - ${box.bottom}px)` },
  ];
}

export function CoachMark({ step, index, count, onNext, onSkip, onExit }: Props) {
  const { t } = useTranslation('guides');
  const measured = useSpotlight(step.target);
  const titleId = useId();
  const exitRef = useRef(onExit);
  exitRef.current = onExit;

  // Escape leaves the guide from anywhere, before a dialog below can take it.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      exitRef.current();
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, []);

  // Keyboard users land where the step wants them: on the highlighted element
  // for an action step (unless focus is already inside it, as in a form), or
  // on the card's Next button.
  const card = useRef<HTMLElement>(null);
  const found = measured !== null;
  useEffect(() => {
    if (!found) return;
    if (!step.actionLabelKey) {
      card.current?.querySelector<HTMLElement>('.button.primary')?.focus();
      return;
    }
    const element = findTarget(step.target);
    if (!element || element.contains(document.activeElement)) return;
    if (element.matches('button, a[href], input, select, textarea, [tabindex]')) element.focus();
  }, [found, step]);

  if (measured === null) {
    return (
      <p className="guide-locating" role="status" data-testid="guide-locating">
        {t('locating')}
      </p>
    );
  }

  const { spot, target } = measured;
  const position = cardPosition(spot, window.innerWidth, window.innerHeight);
  const last = index >= count - 1;
  return (
    <>
      {/* The dim panels are drawn around the ring; input is caught up to the
          element itself, so the margin never reaches a dialog's backdrop. */}
      {panels(spot).map((style, i) => (
        <div key={`mask-${i}`} className="guide-mask" style={style} aria-hidden />
      ))}
      {panels(target).map((style, i) => (
        <div key={`block-${i}`} className="guide-blocker" style={style} aria-hidden data-testid="guide-blocker" />
      ))}
      <div
        className="guide-ring"
        style={{ top: spot.top, left: spot.left, width: spot.width, height: spot.height }}
        aria-hidden
        data-testid="guide-ring"
      />
      <section
        ref={card}
        className="guide-card"
        role="dialog"
        aria-labelledby={titleId}
        aria-live="polite"
        style={{ top: position.top, left: position.left }}
        data-testid="guide-card"
        {...{ [PASSTHROUGH_ATTRIBUTE]: '' }}
      >
        <div className="guide-card-top">
          <span className="figures">
            {index + 1} / {count}
          </span>
          <button type="button" className="icon-button" aria-label={t('exit')} onClick={onExit}>
            <X size={16} aria-hidden />
          </button>
        </div>
        <h2 id={titleId}>{t(step.titleKey)}</h2>
        <p>{t(step.descriptionKey)}</p>
        {step.actionLabelKey && (
          <p className="guide-hint">
            <span className="dot" aria-hidden />
            {t(step.actionLabelKey)}
          </p>
        )}
        <div className="guide-card-actions">
          <button type="button" className="link-button" onClick={onSkip}>
            {t('skipTask')}
          </button>
          {!step.actionLabelKey && (
            <button type="button" className="button primary" onClick={onNext}>
              {last ? t('finish') : t('next')}
              <ChevronRight size={16} aria-hidden />
            </button>
          )}
        </div>
      </section>
    </>
  );
}
