import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { Trash2 } from 'lucide-react';
import { Dialog } from '../frame/Dialog';
import { recordCounts } from '../controllers/settings';

type Props = {
  counts: { events: number; projects: number; priorities: number };
  clearDiagnostics: boolean;
  busy: boolean;
  failed: boolean;
  onClearDiagnosticsChange: (value: boolean) => void;
  onClose: () => void;
  onConfirm: () => void;
};

export function DeleteDataDialog(props: Props) {
  const { t } = useTranslation('settings');
  const checkboxId = useId();
  return (
    <Dialog
      title={t('deleteSavedData')}
      description={t('deleteDataConfirm', recordCounts(t, props.counts))}
      icon={<Trash2 size={22} aria-hidden className="danger-icon" />}
      onClose={props.onClose}
      className="delete-dialog"
      testId="delete-dialog"
    >
      <div className="checkbox-field">
        <input
          id={checkboxId}
          type="checkbox"
          checked={props.clearDiagnostics}
          onChange={(event) => props.onClearDiagnosticsChange(event.target.checked)}
          disabled={props.busy}
        />
        <label htmlFor={checkboxId}>{t('alsoClearDiagnostics')}</label>
      </div>
      {props.failed && (
        <p className="dialog-error" role="alert">
          {t('operationFailed')}
        </p>
      )}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={props.onClose} disabled={props.busy}>
          {t('cancel', { ns: 'common' })}
        </button>
        <button type="button" className="button danger-solid" onClick={props.onConfirm} disabled={props.busy} data-testid="confirm-delete">
          {t('confirmDelete')}
        </button>
      </div>
    </Dialog>
  );
}
