import { Fragment, useEffect, useId, useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { ChevronLeft, ChevronRight, Search, X } from 'lucide-react';
import { searchEvents } from '@core/weekLayout';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import type { SettingsPage } from '../controllers/types';
import { FocusButton } from './FocusButton';
import { pageTitle, settingsTitle } from './pages';
import { ProfileButton } from './ProfileButton';
import { OutcomeMark } from '../life/OutcomeControl';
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

function SearchBox() {
  const { t } = useTranslation('calendar');
  const { search, storage, actions } = useControllers();
  const { open, query } = useStore(search);
  const events = useStore(storage).data.events;
  const results = useMemo(() => (query.trim() === '' ? [] : searchEvents(events, query)), [events, query]);
  const input = useRef<HTMLInputElement>(null);
  const toggle = useRef<HTMLButtonElement>(null);
  const listId = useId();
  useEffect(() => {
    if (open) input.current?.focus();
  }, [open]);

  // Escape anywhere in the search closes it and leaves focus on its button.
  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key !== 'Escape' || !open) return;
    event.stopPropagation();
    search.toggle();
    toggle.current?.focus();
  };
  const shown = open && query !== '';
  const announcement = !shown
    ? ''
    : results.length === 0
      ? t('noSearchResults')
      : t('searchResultCount', { count: results.length });

  return (
    <div className="search" onKeyDown={onKeyDown}>
      {open && (
        <input
          ref={input}
          type="search"
          value={query}
          placeholder={t('searchPlaceholder')}
          aria-label={t('search')}
          aria-controls={shown ? listId : undefined}
          onChange={(event) => search.setQuery(event.target.value)}
        />
      )}
      <button
        ref={toggle}
        type="button"
        className="icon-button"
        aria-label={open ? t('closeSearch') : t('search')}
        aria-expanded={open}
        onClick={search.toggle}
      >
        {open ? <X size={16} aria-hidden /> : <Search size={16} aria-hidden />}
      </button>
      {open && (
        <p className="visually-hidden" role="status">
          {announcement}
        </p>
      )}
      {shown && (
        <div className="search-results" id={listId}>
          {results.length === 0 ? (
            <p className="search-empty">{t('noSearchResults')}</p>
          ) : (
            <ul aria-label={t('searchResults')}>
              {results.map((occurrence) => (
                <li key={`${occurrence.sourceId}@${occurrence.occurrenceDate}`}>
                  <button type="button" onClick={() => actions.chooseSearchResult(occurrence)}>
                    <span className="dot" data-type={occurrence.type} aria-hidden />
                    <span>{occurrence.title}</span>
                    <OutcomeMark occurrence={occurrence} />
                    <small className="figures">
                      {occurrence.occurrenceDate} · {occurrence.start}
                    </small>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
