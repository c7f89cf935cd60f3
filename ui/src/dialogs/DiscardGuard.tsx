import { useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { TriangleAlert } from 'lucide-react';
import { Dialog } from '../frame/Dialog';

/** Whether two form states hold the same values, whatever the order of their members. */
export function sameFormValues(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const defined = (o: object) => Object.entries(o).filter(([, v]) => v !== undefined);
  const left = defined(a);
  const right = new Map(defined(b));
  return left.length === right.size && left.every(([k, v]) => right.has(k) && sameFormValues(v, right.get(k)));
}

// Closing a form that differs from what it opened with (Escape, the backdrop,
// the close button) asks first; an untouched form closes at once.
export function useDiscardGuard(changed: boolean, onClose: () => void): { requestClose: () => void; question: ReactNode } {
  const [asking, setAsking] = useState(false);
  const requestClose = () => (changed ? setAsking(true) : onClose());
  const question = asking ? <DiscardQuestion onDiscard={onClose} onKeep={() => setAsking(false)} /> : null;
  return { requestClose, question };
}

function DiscardQuestion({ onDiscard, onKeep }: { onDiscard: () => void; onKeep: () => void }) {
  const { t } = useTranslation('common');
  const keep = useRef<HTMLButtonElement>(null);
  return (
    <Dialog
      title={t('discardChanges.title')}
      description={t('discardChanges.copy')}
      icon={<TriangleAlert size={22} aria-hidden />}
      onClose={onKeep}
      initialFocus={keep}
      className="discard-dialog"
      testId="discard-question"
    >
      <div className="dialog-actions">
        <button type="button" className="button danger" onClick={onDiscard}>
          {t('discardChanges.discard')}
        </button>
        <button ref={keep} type="button" className="button primary" onClick={onKeep}>
          {t('discardChanges.keepEditing')}
        </button>
      </div>
    </Dialog>
  );
}
