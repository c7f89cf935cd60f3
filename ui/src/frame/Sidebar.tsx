import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { CalendarDays, ChartColumn, FolderKanban, Leaf, Settings } from 'lucide-react';
import { displayRangeOf, weekOpenTime } from '@core/openTime';
import { hoursOneDecimal } from '@core/rounding';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import type { Page } from '../controllers/types';
import { Logo } from './Logo';
import { ProfileButton } from './ProfileButton';

const NAV: { id: Exclude<Page, 'settings'>; ns: string; Icon: typeof CalendarDays }[] = [
  { id: 'calendar', ns: 'calendar', Icon: CalendarDays },
  { id: 'projects', ns: 'projects', Icon: FolderKanban },
  { id: 'insights', ns: 'insights', Icon: ChartColumn },
];

export function profileInitial(name: string, fallback: string): string {
  const first = Array.from(name)[0];
  return first ?? fallback;
}

export function Sidebar() {
  const { t } = useTranslation();
  const { navigation, storage } = useControllers();
  const { activePage, anchor, whitespaceDisplay } = useStore(navigation);
  const stored = useStore(storage);
  const { events, calendarDisplay, profileName } = stored.data;
  const openTime = useMemo(
    () => weekOpenTime(events, displayRangeOf(calendarDisplay), anchor),
    [events, calendarDisplay, anchor],
  );
  const props = {
    activePage,
    onNavigate: navigation.navigate,
    whitespaceDisplay,
    onWhitespaceDisplay: navigation.setWhitespaceDisplay,
    openTime,
    profileName,
    saveState: stored.saveState,
    onEditProfile: () => navigation.openProfile(storage.getSnapshot().data.profileName),
  };
  const value =
    props.whitespaceDisplay === 'rate'
      ? `${props.openTime.rate}%`
      : t('whitespaceHoursValue', { ns: 'calendar', hours: hoursOneDecimal(props.openTime.minutes) });
  const saveText =
    props.saveState === 'loading'
      ? t('saving')
      : props.saveState === 'error'
        ? t(stored.storageFull ? 'storageFull' : 'saveFailed')
        : t('saved');
  // Until the document is read the figures belong to empty placeholder data:
  // show a quiet loading state rather than "Guest", "100%" or "Saving…".
  const loaded = stored.loaded;

  return (
    <aside className="sidebar">
      <div className="brand">
        <Logo />
        <span>{t('appName')}</span>
      </div>
      <nav aria-label={t('appName')}>
        <ul className="nav-list">
          {NAV.map(({ id, ns, Icon }) => (
            <li key={id}>
              <button
                type="button"
                className="nav-item"
                aria-current={props.activePage === id ? 'page' : undefined}
                onClick={() => props.onNavigate(id)}
              >
                <Icon size={18} aria-hidden />
                {t('nav', { ns })}
              </button>
            </li>
          ))}
        </ul>
      </nav>
      <div className="sidebar-spacer" />
      <button
        type="button"
        className="nav-item"
        aria-current={props.activePage === 'settings' ? 'page' : undefined}
        onClick={() => props.onNavigate('settings')}
      >
        <Settings size={18} aria-hidden />
        {t('nav', { ns: 'settings' })}
      </button>
      <section className="open-time-card" aria-label={t('whitespace', { ns: 'calendar' })} data-guide="whitespace-insight">
        <div className="switch" role="group" aria-label={t('whitespaceDisplay', { ns: 'calendar' })}>
          <button
            type="button"
            aria-pressed={props.whitespaceDisplay === 'rate'}
            onClick={() => props.onWhitespaceDisplay('rate')}
          >
            {t('whitespaceRate', { ns: 'calendar' })}
          </button>
          <span aria-hidden>/</span>
          <button
            type="button"
            aria-pressed={props.whitespaceDisplay === 'hours'}
            onClick={() => props.onWhitespaceDisplay('hours')}
          >
            {t('whitespace', { ns: 'calendar' })}
          </button>
        </div>
        <div className="open-time-value">
          <Leaf size={20} aria-hidden />
          <span aria-live="polite" aria-busy={!loaded || undefined} data-testid="open-time-value">
            {loaded ? value : <span className="placeholder-bar" aria-hidden />}
          </span>
        </div>
        <p className="open-time-hint">{t('whitespaceHint', { ns: 'calendar' })}</p>
      </section>
      <div className="profile-block">
        <span className="avatar" aria-hidden>
          {loaded ? profileInitial(props.profileName, t('profileInitial')) : ''}
        </span>
        <div>
          {loaded ? (
            <ProfileButton
              className="profile-name"
              name={props.profileName}
              title={props.profileName}
              onClick={props.onEditProfile}
              testId="profile-name"
            >
              {props.profileName}
            </ProfileButton>
          ) : (
            <span className="placeholder-bar profile-placeholder" aria-hidden />
          )}
          <div className="save-state" data-state={loaded ? props.saveState : 'starting'} data-testid="save-state">
            {loaded ? saveText : ''}
          </div>
        </div>
      </div>
    </aside>
  );
}
