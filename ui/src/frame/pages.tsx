import { useEffect, type ComponentType } from 'react';
import { useTranslation } from 'react-i18next';
import { createStore, useStore, type ReadableStore } from '../controllers/store';
import type { Page, SettingsPage as SettingsSubPage } from '../controllers/types';
import { WeekPage } from '../pages/week/WeekPage';
import { ProjectsPage } from '../pages/projects/ProjectsPage';
import { SettingsPage } from '../pages/settings/SettingsPage';
import { afterNextPaint } from '../host/afterPaint';
import { LoadingState } from './LoadingState';

type InsightsChunk = { Page: ComponentType } | { failed: unknown } | undefined;

const insightsChunk = createStore<InsightsChunk>(undefined);
let insightsAsked = false;

function loadInsightsPage(): void {
  if (insightsAsked) return;
  insightsAsked = true;
  import('../pages/insights/InsightsPage').then(
    (module) => insightsChunk.set({ Page: module.default }),
    (failed: unknown) => insightsChunk.set({ failed }),
  );
}

/** Whether the insights page's chunk is in, so that the page can be drawn unseen. */
export const insightsPageLoaded: ReadableStore<boolean> = {
  getSnapshot: () => {
    const chunk = insightsChunk.getSnapshot();
    return chunk !== undefined && 'Page' in chunk;
  },
  subscribe: insightsChunk.subscribe,
};

/**
 * Fetches and compiles the insights page's chunk once the first page has been
 * painted, so that its first visit does not wait for its script. The chunk is
 * small (the charts come in their own); an idle moment can be a second away
 * while a large document settles.
 */
export function preloadInsightsPage(): void {
  if (insightsAsked) return;
  afterNextPaint(loadInsightsPage);
}

const INSIGHTS_LOADING = { key: 'loading', ns: 'insights' };

// The insights page once its chunk is in, asked for on the visit if it is not.
// Not a lazy component: React shows a page that suspended on its way no sooner
// than 300 ms after its loading state, and the chunk usually comes well before.
function InsightsPageWhenIn() {
  const { t } = useTranslation();
  const chunk = useStore(insightsChunk);
  useEffect(loadInsightsPage, []);
  if (chunk === undefined) return <LoadingState text={t(INSIGHTS_LOADING.key, { ns: INSIGHTS_LOADING.ns })} />;
  if ('failed' in chunk) throw chunk.failed;
  return <chunk.Page />;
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
    Component: InsightsPageWhenIn,
    title: () => ({ key: 'heading', ns: 'insights' }),
    loading: INSIGHTS_LOADING,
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
