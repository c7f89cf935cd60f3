import { useTranslation } from 'react-i18next';
import { RefreshCw } from 'lucide-react';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';

/** A quiet line saying what a change from another device did. */
export function SyncNotice() {
  const { t } = useTranslation();
  const { storage } = useControllers();
  const { syncNotice, mergeDecisions } = useStore(storage);
  if (!syncNotice) return null;
  const text =
    syncNotice.kind === 'updated'
      ? t('sync.updated')
      : syncNotice.kind === 'copy-invalid'
        ? t('sync.copyInvalid', { name: syncNotice.name })
        : syncNotice.decisions > 0
          ? t('sync.needsLook', { count: mergeDecisions?.length ?? 0 })
          : t('sync.merged');
  return (
    <section className="sync-notice" role="status" data-testid="sync-notice" data-kind={syncNotice.kind}>
      <RefreshCw size={16} aria-hidden />
      <p>{text}</p>
      <button type="button" className="button" onClick={() => storage.dismissSyncNotice()}>
        {t('close')}
      </button>
    </section>
  );
}
