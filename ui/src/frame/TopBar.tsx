import { Fragment } from 'react';
import { useTranslation } from 'react-i18next';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import type { SettingsPage } from '../controllers/types';
import { FocusButton } from './FocusButton';
import { pageTitle, settingsTitle } from './pages';
import { ProfileButton } from './ProfileButton';
import { ShortcutsButton } from '../planning/ShortcutsButton';
import { SearchBox } from './SearchBox';
import { profileInitial } from './Sidebar';

const SETTINGS_PATH: Record<SettingsPage, SettingsPage[]> = {
  root: [],
  data: ['root', 'data'],
  about: ['root', 'about'],
  licenses: ['root', 'about', 'licenses'],
};

export function TopBar() {
  const { t } = useTranslation();
  const { navigation, storage } = useControllers();
  const { activePage, settingsPage, anchor } = useStore(navigation);
  const { loaded, data } = useStore(storage);
  const profileName = data.profileName;
  const heading = pageTitle(activePage, settingsPage);
  const path = activePage === 'settings' ? SETTINGS_PATH[settingsPage] : [];

  return (
    <header className="top-bar">
      <div className="top-bar-title">
        {activePage === 'settings' ? (
          path.length > 0 && (
            <nav className="breadcrumb" aria-label={t('breadcrumbLabel', { ns: 'settings' })}>
              <ol>
                {path.map((step, index) => {
                  const label = t(settingsTitle(step).key, { ns: 'settings' });
                  return (
                    <Fragment key={step}>
                      {index > 0 && (
                        <li aria-hidden>
                          <ChevronRight size={12} />
                        </li>
                      )}
                      <li>
                        {index < path.length - 1 ? (
                          <button type="button" onClick={() => navigation.setSettingsPage(step)}>
                            {label}
                          </button>
                        ) : (
                          <span aria-current="page">{label}</span>
                        )}
                      </li>
                    </Fragment>
                  );
                })}
              </ol>
            </nav>
          )
        ) : (
          <div className="top-bar-line">
            <button type="button" className="back-button" onClick={() => navigation.navigate('calendar')}>
              <ChevronLeft size={14} aria-hidden />
              {t('backToWeek', { ns: 'calendar' })}
            </button>
            <span data-testid="year-month">
              {t('yearMonth', { ns: 'calendar', year: anchor.getFullYear(), month: anchor.getMonth() + 1 })}
            </span>
          </div>
        )}
        <h1 title={t(heading.key, { ns: heading.ns })}>{t(heading.key, { ns: heading.ns })}</h1>
      </div>
      <div className="top-bar-actions">
        <FocusButton guide="start-focus" />
        <SearchBox />
        <ShortcutsButton />
        {/* The placeholder data's initial would change a moment later: an empty circle until the document is read. */}
        {loaded ? (
          <ProfileButton
            className="avatar"
            name={profileName}
            onClick={() => navigation.openProfile(storage.getSnapshot().data.profileName)}
          >
            {profileInitial(profileName, t('profileInitial'))}
          </ProfileButton>
        ) : (
          <span className="avatar" aria-hidden />
        )}
      </div>
    </header>
  );
}
