import { Fragment, useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { ChevronLeft, ChevronRight, Clock, Play, Search, X } from 'lucide-react';
import type { FocusStatus, Page, SettingsPage } from './types';

export type SearchResult = { key: string; title: string; type: string; date: string; start: string };

type Props = {
  activePage: Page;
  settingsPage: SettingsPage;
  onSettingsPage: (page: SettingsPage) => void;
  onBackToWeek: () => void;
  anchor: Date;
  focus: { status: FocusStatus; elapsed: string; disabled: boolean; onOpen: () => void };
  search: {
    open: boolean;
    query: string;
    results: SearchResult[];
    onToggle: () => void;
    onQuery: (text: string) => void;
    onChoose: (key: string) => void;
  };
  initial: string;
  onEditProfile: () => void;
};

const SETTINGS_PATH: Record<SettingsPage, SettingsPage[]> = {
  root: [],
  data: ['root', 'data'],
  about: ['root', 'about'],
  licenses: ['root', 'about', 'licenses'],
};

const SETTINGS_TITLE_KEY: Record<SettingsPage, string> = {
  root: 'heading',
  data: 'dataManagement',
  about: 'aboutAndHelp',
  licenses: 'thirdPartyLicenses',
};

// The key and namespace of the heading of a page.
export function pageTitle(page: Page, settingsPage: SettingsPage): { key: string; ns: string } {
  if (page === 'calendar') return { key: 'pageTitle', ns: 'calendar' };
  if (page === 'settings') return { key: SETTINGS_TITLE_KEY[settingsPage], ns: 'settings' };
  return { key: 'heading', ns: page };
}

export function TopBar(props: Props) {
  const { t } = useTranslation();
  const heading = pageTitle(props.activePage, props.settingsPage);
  const title = t(heading.key, { ns: heading.ns });
  const path = props.activePage === 'settings' ? SETTINGS_PATH[props.settingsPage] : [];

  return (
    <header className="top-bar">
      <div className="top-bar-title">
        {props.activePage === 'settings' ? (
          path.length > 0 && (
            <nav className="breadcrumb" aria-label={t('breadcrumbLabel', { ns: 'settings' })}>
              <ol>
                {path.map((step, index) => (
                  <Fragment key={step}>
                    {index > 0 && (
                      <li aria-hidden>
                        <ChevronRight size={12} />
                      </li>
                    )}
                    <li>
                      {index < path.length - 1 ? (
                        <button type="button" onClick={() => props.onSettingsPage(step)}>
                          {t(SETTINGS_TITLE_KEY[step], { ns: 'settings' })}
                        </button>
                      ) : (
                        <span aria-current="page">{t(SETTINGS_TITLE_KEY[step], { ns: 'settings' })}</span>
                      )}
                    </li>
                  </Fragment>
                ))}
              </ol>
            </nav>
          )
        ) : (
          <div className="top-bar-line">
            <button type="button" className="back-button" onClick={props.onBackToWeek}>
              <ChevronLeft size={14} aria-hidden />
              {t('backToWeek', { ns: 'calendar' })}
            </button>
            <span>
              {t('yearMonth', {
                ns: 'calendar',
                year: props.anchor.getFullYear(),
                month: props.anchor.getMonth() + 1,
              })}
            </span>
          </div>
        )}
        <h1>{title}</h1>
      </div>
      <div className="top-bar-actions">
        <FocusButton {...props.focus} />
        <SearchBox {...props.search} />
        <button
          type="button"
          className="avatar"
          aria-label={t('editName', { ns: 'settings' })}
          onClick={props.onEditProfile}
        >
          {props.initial}
        </button>
      </div>
    </header>
  );
}

function FocusButton({ status, elapsed, disabled, onOpen }: Props['focus']) {
  const { t } = useTranslation('calendar');
  return (
    <button
      type="button"
      className="focus-button"
      data-status={status}
      data-guide-target="start-focus"
      disabled={disabled}
      onClick={onOpen}
    >
      {status === 'running' && (
        <>
          <span className="dot" aria-hidden />
          {t('focusRunning')}
          <span className="figures">{elapsed}</span>
        </>
      )}
      {status === 'pending' && (
        <>
          <Clock size={16} aria-hidden />
          {t('focusPending')}
        </>
      )}
      {status === 'none' && (
        <>
          <Play size={16} aria-hidden />
          {t('startFocus')}
        </>
      )}
    </button>
  );
}

function SearchBox({ open, query, results, onToggle, onQuery, onChoose }: Props['search']) {
  const { t } = useTranslation('calendar');
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (open) input.current?.focus();
  }, [open]);

  return (
    <div className="search">
      {open && (
        <input
          ref={input}
          type="search"
          value={query}
          placeholder={t('searchPlaceholder')}
          aria-label={t('search')}
          onChange={(event) => onQuery(event.target.value)}
          onKeyDown={(event) => event.key === 'Escape' && onToggle()}
        />
      )}
      <button type="button" className="icon-button" aria-label={t('search')} aria-expanded={open} onClick={onToggle}>
        {open ? <X size={16} aria-hidden /> : <Search size={16} aria-hidden />}
      </button>
      {open && query !== '' && (
        <ul className="search-results" aria-label={t('search')}>
          {results.length === 0 && <li className="search-empty">{t('noSearchResults')}</li>}
          {results.map((result) => (
            <li key={result.key}>
              <button type="button" onClick={() => onChoose(result.key)}>
                <span className="dot" data-type={result.type} aria-hidden />
                <span>{result.title}</span>
                <small className="figures">
                  {result.date} · {result.start}
                </small>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
