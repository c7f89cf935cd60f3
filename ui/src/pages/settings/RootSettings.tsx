import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { Keyboard } from 'lucide-react';
import type { LanguagePreference } from '@core/records';
import { useControllers } from '../../controllers';
import { useStore } from '../../controllers/store';
import type { StorageState } from '../../storage';
import { ControlRow, NavigationRow, SettingsSection, StatusLine } from './rows';
import { LifeFirstSettings } from '../../life/LifeFirstSettings';

export function dataStatusKey(stored: Pick<StorageState, 'saveState' | 'saveConflict' | 'storageFull'>): string {
  if (stored.saveState === 'loading') return 'savingShort';
  if (stored.saveState === 'error') {
    if (stored.saveConflict) return 'conflictShort';
    return stored.storageFull ? 'storageFullShort' : 'saveFailedShort';
  }
  return 'savedShort';
}

export function RootSettings() {
  const { t } = useTranslation('settings');
  const { storage, settings, about, navigation, shortcutSheet } = useControllers();
  const stored = useStore(storage);
  const { systemLanguage } = useStore(settings);
  const { version } = useStore(about);
  const selectId = useId();

  const location = stored.canChooseDirectory ? t('localFile') : t('browserStorage');
  return (
    <>
      <SettingsSection title={t('language')}>
        <ControlRow
          title={t('language')}
          copy={t('languageCopy')}
          status={stored.languageSaveFailed && <StatusLine tone="error">{t('languageSaveFailed')}</StatusLine>}
        >
          <label htmlFor={selectId} className="visually-hidden">
            {t('language')}
          </label>
          <select
            id={selectId}
            className="settings-select"
            value={stored.languagePreference}
            onChange={(event) => void settings.onLanguageChange(event.target.value as LanguagePreference)}
            data-testid="language-select"
          >
            <option value="system">{t('followSystem', { language: t(`languageNames.${systemLanguage}`) })}</option>
            <option value="zh-CN">{t('simplifiedChinese')}</option>
            <option value="en">{t('english')}</option>
          </select>
        </ControlRow>
      </SettingsSection>
      <LifeFirstSettings />
      <SettingsSection>
        <NavigationRow
          title={t('dataManagement')}
          copy={t('dataManagementCopy')}
          value={t('dataSummary', { location, status: t(dataStatusKey(stored)) })}
          valueTone={stored.saveState === 'error' ? 'error' : undefined}
          onClick={() => navigation.setSettingsPage('data')}
          testId="open-data"
        />
        <NavigationRow
          title={t('aboutAndHelp')}
          copy={t('aboutAndHelpCopy')}
          value={version ? t('versionValue', { version }) : t('versionLoading')}
          onClick={() => navigation.setSettingsPage('about')}
          testId="open-about"
        />
        <NavigationRow
          title={t('planning.shortcutsTitle', { ns: 'calendar' })}
          copy={t('planning.shortcutsIntro', { ns: 'calendar' })}
          icon={<Keyboard size={16} aria-hidden className="settings-row-chevron" />}
          onClick={shortcutSheet.open}
          testId="open-shortcuts"
        />
      </SettingsSection>
    </>
  );
}
