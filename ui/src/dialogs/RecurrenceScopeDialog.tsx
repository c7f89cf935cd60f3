import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { Repeat } from 'lucide-react';
import type { RecurrenceScope } from '@core/seriesEdits';
import { Dialog } from '../frame/Dialog';

type Props = {
  kind: 'save' | 'delete';
  onApply: (scope: RecurrenceScope) => void;
  onClose: () => void;
};

const SCOPES: { scope: RecurrenceScope; label: string; copy: string; primary?: boolean }[] = [
  // The narrowest reach is the default: a stray Enter changes one day only.
  { scope: 'single', label: 'thisOnly', copy: 'thisOnlyCopy', primary: true },
  { scope: 'future', label: 'thisAndFuture', copy: 'thisAndFutureCopy' },
  { scope: 'series', label: 'entireSeries', copy: 'entireSeriesCopy' },
];

// Asks how far a change to a recurring event reaches. It sits over the
// editor without being modal; closing it returns to the editor.
export function RecurrenceScopeDialog({ kind, onApply, onClose }: Props) {
  const { t } = useTranslation('calendar');
  const first = useRef<HTMLButtonElement>(null);
  return (
    <Dialog
      title={t(kind === 'delete' ? 'deleteRecurring' : 'editRecurring')}
      description={t(kind === 'delete' ? 'recurringDeleteScope' : 'recurringSaveScope')}
      icon={<Repeat size={22} aria-hidden />}
      onClose={onClose}
      className="scope-dialog"
      modal={false}
      initialFocus={first}
    >
      <div className="scope-choices">
        {SCOPES.map(({ scope, label, copy, primary }) => (
          <button
            key={scope}
            ref={primary ? first : undefined}
            type="button"
            className={primary ? 'scope-choice primary' : 'scope-choice'}
            onClick={() => onApply(scope)}
          >
            <span>{t(label)}</span>
            <small>{t(copy)}</small>
          </button>
        ))}
      </div>
    </Dialog>
  );
}
