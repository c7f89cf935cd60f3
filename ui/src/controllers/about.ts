// The about page's values: the running version, which the build compiled in
// (the host's own is the same), and the manual update check. Nothing is
// fetched unless the user asks.

import settings from '../../../build-settings.json';
import { APP_VERSION } from '@core/envelope';
import { findUpdate, trustedReleaseUrl, type AvailableRelease, type ReleaseFetcher } from '@core/updateCheck';
import type { DiagnosticsClient } from '../diagnostics/diagnosticsClient';
import { openExternalUrl } from '../host/externalLinks';
import { activeLanguage } from '../i18n';
import { createStore, type ReadableStore } from './store';

export type UpdateState = 'idle' | 'checking' | 'current' | 'available' | 'error';
export type SupportLink = 'feedback' | 'privacy' | 'betaTerms';

export interface AboutState {
  /** The running version. */
  version: string;
  updateState: UpdateState;
  availableVersion: string;
}

export interface AboutController extends ReadableStore<AboutState> {
  onCheckUpdate(): Promise<void>;
  onOpenRelease(): Promise<void>;
  onOpenSupportLink(key: SupportLink): Promise<void>;
}

/** A stalled connection must not leave "Checking…" for the rest of the run. */
export const UPDATE_CHECK_TIMEOUT_MS = 15_000;

export const UPDATE_CHECK_TIMEOUT = 'update-check-timeout';

const SUPPORT_PATHS: Record<SupportLink, string> = {
  feedback: 'support',
  privacy: 'privacy',
  betaTerms: 'beta-terms',
};

export function supportLinkUrl(key: SupportLink, language: string): string {
  return `${settings.siteBase}/${language === 'zh-CN' ? 'zh-CN' : 'en'}/${SUPPORT_PATHS[key]}`;
}

/** Fetch with an abort signal, so a check that timed out also ends its request. */
export type AbortableFetch = (url: string, init: { headers: Record<string, string>; signal: AbortSignal }) => Promise<{
  status: number;
  json(): Promise<unknown>;
}>;

export interface AboutOptions {
  diagnostics: Pick<DiagnosticsClient, 'record'>;
  fetch?: AbortableFetch;
  /** The running version; the build's by default. */
  version?: string;
  openExternal?: (url: string) => Promise<void>;
  language?: () => string;
  timeoutMs?: number;
}

export function createAboutController(options: AboutOptions): AboutController {
  const {
    diagnostics,
    fetch: doFetch = (url, init) => globalThis.fetch(url, init),
    version = APP_VERSION,
    openExternal = openExternalUrl,
    language = activeLanguage,
    timeoutMs = UPDATE_CHECK_TIMEOUT_MS,
  } = options;
  const store = createStore<AboutState>({ version, updateState: 'idle', availableVersion: '' });
  const patch = (change: Partial<AboutState>) => store.set((s) => ({ ...s, ...change }));
  let available: AvailableRelease | null = null;
  // A later check (or a timeout) makes the answer of an earlier one stale.
  let generation = 0;

  async function findWithTimeout(version: string): Promise<AvailableRelease | undefined> {
    const abort = new AbortController();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const timeout = new Promise<never>((_, reject) => {
      timer = setTimeout(() => {
        abort.abort();
        reject(new Error(UPDATE_CHECK_TIMEOUT));
      }, timeoutMs);
    });
    const fetcher: ReleaseFetcher = (url, init) => doFetch(url, { headers: { ...init.headers }, signal: abort.signal });
    try {
      return await Promise.race([findUpdate(version, fetcher), timeout]);
    } finally {
      clearTimeout(timer);
    }
  }

  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    async onCheckUpdate() {
      const { version, updateState } = store.getSnapshot();
      if (version === '' || updateState === 'checking') return;
      const mine = ++generation;
      available = null;
      patch({ updateState: 'checking', availableVersion: '' });
      diagnostics.record('update_check_started');
      try {
        const found = await findWithTimeout(version);
        if (mine !== generation) return;
        if (found) {
          available = found;
          patch({ updateState: 'available', availableVersion: found.version });
          diagnostics.record('update_available');
        } else {
          patch({ updateState: 'current' });
          diagnostics.record('update_current');
        }
      } catch {
        if (mine !== generation) return;
        patch({ updateState: 'error' });
        diagnostics.record('update_check_failed');
      }
    },
    async onOpenRelease() {
      if (available === null) return;
      try {
        await openExternal(trustedReleaseUrl(available));
      } catch {
        patch({ updateState: 'error' });
      }
    },
    async onOpenSupportLink(key) {
      await openExternal(supportLinkUrl(key, language())).catch(() => undefined);
    },
  };
}
