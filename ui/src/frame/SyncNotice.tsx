import { useTranslation } from 'react-i18next';
import { RefreshCw } from 'lucide-react';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';

/** A quiet line saying what a change from another device did. */
export function SyncNotice() {
  const { t } = useTranslation();
  const { storage, vanished } = useControllers();
  const { syncNotice, mergeDecisions } = useStore(storage);
  const { closed } = useStore(vanished);
  if (!syncNotice && closed.length === 0) return null;
  const text = !syncNotice
    ? ''
    : syncNotice.kind === 'updated'
      ? t('sync.updated')
      : syncNotice.kind === 'copy-invalid'
        ? t('sync.copyInvalid', { name: syncNotice.name })
        : syncNotice.decisions > 0
          ? t('sync.needsLook', { count: mergeDecisions?.length ?? 0 })
          : t('sync.merged');
  return (
    <section className="sync-notice" role="status" data-testid="sync-notice" data-kind={syncNotice?.kind ?? 'closed'}>
      <RefreshCw size={16} aria-hidden />
      <div className="sync-notice-lines">
        {text && <p>{text}</p>}
        {closed.map((kind) => (
          <p key={kind} data-testid="editor-closed">
            {t(`editorClosed.${kind}`)}
          </p>
        ))}
      </div>
      <button
        type="button"
        className="button"
        onClick={() => {
          storage.dismissSyncNotice();
          vanished.dismiss();
        }}
      >
        {t('close')}
      </button>
    </section>
  );
}
