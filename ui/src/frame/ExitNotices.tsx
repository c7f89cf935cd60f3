import { useEffect, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';
import { TriangleAlert } from 'lucide-react';
import { Dialog } from './Dialog';
import { DialogLayerIndex } from './dialogStack';
import { exitProgress } from '../storage';

/** Shown while the last change is written before the window closes. */
export function SavingOnExit() {
  const { t } = useTranslation();
  const { saving } = useSyncExternalStore(exitProgress.subscribe, exitProgress.getSnapshot);
  useEffect(() => {
    // A change made now would miss the last save: the frame takes no input.
    const frame = document.querySelector('.app-frame');
    if (!saving || frame === null) return;
    frame.setAttribute('inert', '');
    return () => frame.removeAttribute('inert');
  }, [saving]);
  if (!saving) return null;
  return (
    <div className="exit-saving" data-testid="exit-saving">
      <div className="exit-saving-panel" role="status">
        <p id="exit-saving-text">{t('savingOnExit')}</p>
        <progress aria-labelledby="exit-saving-text" />
      </div>
    </div>
  );
}

// The host loads the page with this mark after its web process ended unexpectedly.
function reloadedAfterCrash(): boolean {
  return new URLSearchParams(globalThis.location?.search ?? '').get('after') === 'web-process-ended';
}

/** Says that the page was started again after its process ended unexpectedly. */
export function PageReloadedNotice() {
  const { t } = useTranslation();
  const [visible, setVisible] = useState(reloadedAfterCrash);
  if (!visible) return null;
  return (
    <section className="page-reloaded-notice" role="alert" aria-labelledby="page-reloaded-title" data-testid="page-reloaded">
      <TriangleAlert size={20} aria-hidden />
      <div>
        <h2 id="page-reloaded-title">{t('pageReloadedTitle')}</h2>
        <p>{t('pageReloadedCopy')}</p>
      </div>
      <button type="button" className="button" onClick={() => setVisible(false)}>
        {t('close')}
      </button>
    </section>
  );
}

/** The window stayed open because its last change could not be written. */
export function UnsavedOnExit() {
  const { t } = useTranslation();
  const { unsaved } = useSyncExternalStore(exitProgress.subscribe, exitProgress.getSnapshot);
  if (!unsaved) return null;
  // Above every other dialog: it answers the user's own close.
  return (
    <DialogLayerIndex.Provider value={1000}>
      <Dialog
        title={t('unsavedOnExitTitle')}
        description={t('unsavedOnExitCopy')}
        icon={<TriangleAlert size={22} aria-hidden className="danger-icon" />}
        closeLabel={t('close')}
        onClose={() => exitProgress.keepOpen()}
        testId="unsaved-on-exit"
      >
        <div className="dialog-actions">
          <button type="button" className="button danger" onClick={() => exitProgress.closeWithoutSaving()}>
            {t('closeWithoutSaving')}
          </button>
          <button type="button" className="button primary" onClick={() => exitProgress.keepOpen()}>
            {t('keepWindowOpen')}
          </button>
        </div>
      </Dialog>
    </DialogLayerIndex.Provider>
  );
}
