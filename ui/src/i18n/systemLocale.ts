import { matchLanguageTags, type LanguageCode } from './languages';

/**
 * Asks the host for the operating system's locale. Returns null when the interface is not
 * running inside the host; the promise yields one tag, or null when the host has none.
 */
export type HostLocaleQuery = () => Promise<string | null> | null;

export interface SystemLocaleSources {
  hostLocale?: HostLocaleQuery | null;
  /** The browser's preferred languages, most preferred first. Defaults to `navigator`. */
  browserLanguages?: () => readonly string[];
}

export function navigatorLanguages(): readonly string[] {
  const nav = (globalThis as { navigator?: Partial<Navigator> }).navigator;
  if (!nav) return [];
  if (Array.isArray(nav.languages) && nav.languages.length > 0) return nav.languages;
  return typeof nav.language === 'string' ? [nav.language] : [];
}

let configuredSources: SystemLocaleSources = {};
// A change of the operating system's locale while the program runs is not
// followed, so the host is asked once per configuration, however often
// "system" is resolved.
let configuredHostTag: Promise<string | null> | null = null;

/** Sets where `readSystemLocale()` looks when called without sources (done by `initLocalization`). */
export function configureSystemLocale(sources: SystemLocaleSources): void {
  configuredSources = { ...sources };
  configuredHostTag = null;
}

async function askHost(query: HostLocaleQuery | null | undefined): Promise<string | null> {
  if (!query) return null;
  try {
    const pending = query();
    if (pending === null) return null;
    const tag = await pending;
    return typeof tag === 'string' && tag.trim() !== '' ? tag.trim() : null;
  } catch {
    return null;
  }
}

function askBrowser(read: () => readonly string[]): readonly string[] {
  try {
    return read();
  } catch {
    return [];
  }
}

/**
 * The language the operating system asks for. Inside the host only the host's answer counts,
 * even when it matches neither language; the browser's list decides only when the host gives
 * no tag or is not there. Never fails. Without sources it uses the configured ones and asks
 * the host only the first time.
 */
export async function readSystemLocale(sources?: SystemLocaleSources): Promise<LanguageCode> {
  let hostTag: string | null;
  if (sources === undefined) {
    configuredHostTag ??= askHost(configuredSources.hostLocale);
    hostTag = await configuredHostTag;
  } else {
    hostTag = await askHost(sources.hostLocale);
  }
  if (hostTag !== null) return matchLanguageTags([hostTag]);
  return matchLanguageTags(askBrowser((sources ?? configuredSources).browserLanguages ?? navigatorLanguages));
}
