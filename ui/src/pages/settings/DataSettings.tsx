import { useTranslation } from 'react-i18next';
import { Download, FolderOpen, Trash2, Upload } from 'lucide-react';
import { useControllers } from '../../controllers';
import { useStore } from '../../controllers/store';
import { MergeDecisions } from './MergeDecisions';
import { CalendarFilesSection } from './CalendarFilesSection';
import { ControlRow, NavigationRow, SettingsSection, StatusLine } from './rows';

function SaveStateRow() {
  const { t } = useTranslation('settings');
  const { storage, settings } = useControllers();
  const { saveState, saveConflict, storageFull } = useStore(storage);
  if (saveState === 'saved') return null;
  if (saveState === 'loading') {
    return <ControlRow title={t('savingData')} copy={t('savingDataCopy')} testId="save-state-row" />;
  }
  if (saveConflict) {
    return (
      <ControlRow title={t('externalConflict')} copy={t('saveRecoveryCopy')} testId="save-state-row">
        <button type="button" className="button" onClick={() => window.location.reload()}>
          {t('reloadDiskData')}
        </button>
        <button type="button" className="button primary" onClick={settings.onForceSave}>
          {t('overwriteDiskData')}
        </button>
      </ControlRow>
    );
  }
  if (storageFull) {
    // Retrying cannot help until something is removed; the export keeps the changes.
    return (
      <ControlRow title={t('storageFullTitle')} copy={t('storageFullCopy')} testId="save-state-row">
        <button type="button" className="button primary" onClick={() => void settings.onExport()}>
          {t('exportJson')}
        </button>
      </ControlRow>
    );
  }
  return (
    <ControlRow title={t('saveFailed')} copy={t('saveRecoveryCopy')} testId="save-state-row">
      <button type="button" className="button primary" onClick={settings.onRetrySave}>
        {t('retry')}
      </button>
    </ControlRow>
  );
}

export function DataSettings() {
  const { t } = useTranslation('settings');
  const { storage, settings } = useControllers();
  const { canChooseDirectory, storageDirectory } = useStore(storage);
  const { dataActionMessage, dataActionBusy } = useStore(settings);
  const failed = dataActionMessage === 'operationFailed' || dataActionMessage === 'newerVersionError' || dataActionMessage === 'invalidBackupError';

  return (
    <>
      <SettingsSection title={t('storage')}>
        {canChooseDirectory ? (
          <NavigationRow
            title={t('dataLocation')}
            copy={
              <span className="settings-path" title={storageDirectory} data-testid="data-folder">
                {storageDirectory}
              </span>
            }
            value={t('changeLocation')}
            icon={<FolderOpen size={16} aria-hidden className="settings-row-chevron" />}
            onClick={() => void settings.onChooseDirectory()}
            disabled={dataActionBusy}
            testId="change-location"
          />
        ) : (
          <ControlRow
            title={t('browserStorage')}
            copy={t('browserStorageCopy')}
            testId="browser-storage"
          />
        )}
        <SaveStateRow />
      </SettingsSection>
      <MergeDecisions />
      <SettingsSection title={t('backupAndRestore')} copy={t('jsonPrivacyNotice')}>
        <NavigationRow
          title={t('exportJson')}
          copy={t('exportJsonCopy')}
          icon={<Download size={16} aria-hidden className="settings-row-chevron" />}
          onClick={() => void settings.onExport()}
          disabled={dataActionBusy}
          testId="export-json"
        />
        <NavigationRow
          title={t('restoreJson')}
          copy={t('restoreJsonCopy')}
          icon={<Upload size={16} aria-hidden className="settings-row-chevron" />}
          onClick={() => void settings.onRestore()}
          disabled={dataActionBusy}
          testId="restore-json"
        />
        {dataActionMessage && (
          <div className="settings-message">
            <StatusLine tone={failed ? 'error' : undefined} testId="data-action-message">
              {t(dataActionMessage)}
            </StatusLine>
          </div>
        )}
      </SettingsSection>
      <CalendarFilesSection />
      <SettingsSection title={t('dangerZone')} copy={t('dangerZoneCopy')} tone="danger">
        <ControlRow title={t('deleteSavedData')}>
          <button
            type="button"
            className="button danger"
            onClick={settings.onDeleteData}
            disabled={dataActionBusy}
            data-testid="delete-saved-data"
          >
            <Trash2 size={16} aria-hidden />
            {t('deleteSavedData')}
          </button>
        </ControlRow>
      </SettingsSection>
    </>
  );
}
