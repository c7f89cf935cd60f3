import { lazy, type ComponentType } from 'react';
import { createStore, type ReadableStore } from '../controllers/store';
import type { Page, SettingsPage as SettingsSubPage } from '../controllers/types';
import { WeekPage } from '../pages/week/WeekPage';
import { ProjectsPage } from '../pages/projects/ProjectsPage';
import { SettingsPage } from '../pages/settings/SettingsPage';

const loadInsightsPage = () => import('../pages/insights/InsightsPage');

let insightsPreloaded = false;
const insightsLoaded = createStore(false);

/** Whether the insights page's chunk is in, so that the page can be drawn unseen. */
export const insightsPageLoaded: ReadableStore<boolean> = insightsLoaded;

/**
 * Fetches and compiles the insights page's chunk (charts included) once the
 * first page is drawn and the page is idle, so that its first visit does not
 * wait for its script.
 */
export function preloadInsightsPage(): void {
  if (insightsPreloaded) return;
  insightsPreloaded = true;
  const load = () =>
    void loadInsightsPage().then(
      () => insightsLoaded.set(true),
      () => undefined,
    );
  if (typeof requestIdleCallback === 'function') requestIdleCallback(load, { timeout: 1000 });
  else setTimeout(load, 200);
}

export type TextRef = { key: string; ns: string };

export interface PageEntry {
  Component: ComponentType;
  /** The top bar's heading. */
  title(settingsPage: SettingsSubPage): TextRef;
  /** Shown while a lazily loaded page is on its way. */
  loading?: TextRef;
  /** The content area does not scroll; the page scrolls inside itself. */
  innerScroll?(settingsPage: SettingsSubPage): boolean;
}

const SETTINGS_TITLE_KEY: Record<SettingsSubPage, string> = {
  root: 'heading',
  data: 'dataManagement',
  about: 'aboutAndHelp',
  licenses: 'thirdPartyLicenses',
};

export function settingsTitle(page: SettingsSubPage): TextRef {
  return { key: SETTINGS_TITLE_KEY[page], ns: 'settings' };
}

export const PAGES: Record<Page, PageEntry> = {
  calendar: { Component: WeekPage, title: () => ({ key: 'pageTitle', ns: 'calendar' }) },
  projects: { Component: ProjectsPage, title: () => ({ key: 'heading', ns: 'projects' }) },
  insights: {
    Component: lazy(loadInsightsPage),
    title: () => ({ key: 'heading', ns: 'insights' }),
    loading: { key: 'loading', ns: 'insights' },
  },
  settings: {
    Component: SettingsPage,
    title: settingsTitle,
    innerScroll: (page) => page === 'licenses',
  },
};

export function pageTitle(page: Page, settingsPage: SettingsSubPage): TextRef {
  return PAGES[page].title(settingsPage);
}
