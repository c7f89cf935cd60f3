import { lazy, Suspense } from 'react';
import { useTranslation } from 'react-i18next';
import { useControllers } from '../../controllers';
import { useStore } from '../../controllers/store';
import { AboutSettings } from './AboutSettings';
import { DataSettings } from './DataSettings';
import { RootSettings } from './RootSettings';

// Loaded only when the licences sub-page opens, with its generated data.
const LicenseBrowser = lazy(() => import('./LicenseBrowser'));

export function SettingsPage() {
  const { t } = useTranslation('settings');
  const { navigation } = useControllers();
  const { settingsPage } = useStore(navigation);
  return (
    <div className="settings-page" data-testid={`settings-${settingsPage}`} data-sub-page={settingsPage}>
      {settingsPage === 'root' && <RootSettings />}
      {settingsPage === 'data' && <DataSettings />}
      {settingsPage === 'about' && <AboutSettings />}
      {settingsPage === 'licenses' && (
        <Suspense fallback={<p className="settings-status" role="status">{t('licenseLoading')}</p>}>
          <LicenseBrowser />
        </Suspense>
      )}
    </div>
  );
}
