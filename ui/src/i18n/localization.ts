import i18next, { type TOptions } from 'i18next';
import { initReactI18next } from 'react-i18next';
import { namespaces, resources, type Namespace } from '../../locales';
import { showLanguageInDocument } from './documentLanguage';
import {
  fallbackLanguage,
  isLanguageCode,
  parseLanguagePreference,
  type LanguageCode,
  type LanguagePreference,
} from './languages';
import { configureSystemLocale, readSystemLocale, type SystemLocaleSources } from './systemLocale';

/** The one translation facility of the interface; react-i18next's hooks use it too. */
export const i18n = i18next.createInstance();
i18n.use(initReactI18next);

export type Translate = (key: string, options?: TOptions) => string;
export type LanguageListener = (language: LanguageCode) => void;

export interface LocalizationOptions extends SystemLocaleSources {
  /** Reads the legacy language slot; any failure counts as "system". */
  readLegacyLanguage?: () => unknown;
}

const listeners = new Set<LanguageListener>();
let applyQueue: Promise<unknown> = Promise.resolve();

function initialise(language: LanguageCode): void {
  void i18n.init({
    // i18next keeps and edits the object it is given; the compiled tables stay untouched.
    resources: structuredClone(resources),
    lng: language,
    fallbackLng: fallbackLanguage,
    supportedLngs: Object.keys(resources),
    load: 'currentOnly',
    ns: namespaces,
    defaultNS: 'common',
    // Texts are shown as plain text, never as markup, so values need no escaping.
    interpolation: { escapeValue: false },
    returnNull: false,
    // The resources are inline: initialise synchronously so the first render has every text.
    initAsync: false,
    react: { useSuspense: false },
  });
  i18n.services.formatter?.add('monthName', monthName);
}

const monthFormats = new Map<string, Intl.DateTimeFormat>();

// "{{month, monthName}}": a month number 1–12 as the language's month name.
function monthName(value: unknown, language: string | undefined): string {
  const code = language ?? fallbackLanguage;
  let format = monthFormats.get(code);
  if (format === undefined) {
    format = new Intl.DateTimeFormat(code, { month: 'long' });
    monthFormats.set(code, format);
  }
  return format.format(new Date(2000, Number(value) - 1, 1));
}

function ensureInitialised(): void {
  if (!i18n.isInitialized) initialise(fallbackLanguage);
}

/** "system" becomes the operating system's language; a language stays itself. */
export async function resolveLanguage(preference: LanguagePreference): Promise<LanguageCode> {
  return preference === 'system' ? readSystemLocale() : preference;
}

async function readLegacyPreference(read: (() => unknown) | undefined): Promise<LanguagePreference> {
  if (!read) return 'system';
  try {
    return parseLanguagePreference(await read());
  } catch {
    return 'system';
  }
}

function showInDocument(language: LanguageCode): void {
  showLanguageInDocument(language, fixedT(language, 'common')('appName'));
}

/**
 * Runs once before the first render: the legacy slot's preference decides the language until the
 * primary document is loaded and applied.
 */
export async function initLocalization(
  options: LocalizationOptions = {},
): Promise<{ preference: LanguagePreference; language: LanguageCode }> {
  const { readLegacyLanguage, ...sources } = options;
  configureSystemLocale(sources);
  const preference = await readLegacyPreference(readLegacyLanguage);
  const language = await resolveLanguage(preference);
  if (i18n.isInitialized) await i18n.changeLanguage(language);
  else initialise(language);
  showInDocument(language);
  return { preference, language };
}

async function applyNow(preference: LanguagePreference): Promise<LanguageCode> {
  const language = await resolveLanguage(parseLanguagePreference(preference));
  ensureInitialised();
  await i18n.changeLanguage(language);
  showInDocument(language);
  for (const listener of [...listeners]) {
    try {
      listener(language);
    } catch (error) {
      // One faulty listener must not keep the others uninformed; the error still surfaces.
      queueMicrotask(() => {
        throw error;
      });
    }
  }
  return language;
}

/**
 * Makes the preference's language active, updates the document and tells the listeners.
 * Calls run one after another, so the last preference applied is the one that stays even when
 * an earlier "system" is still waiting for the host.
 */
export function applyLanguage(preference: LanguagePreference): Promise<LanguageCode> {
  const run = applyQueue.then(() => applyNow(preference));
  applyQueue = run.catch(() => undefined);
  return run;
}

/** The active language code. */
export function activeLanguage(): LanguageCode {
  return isLanguageCode(i18n.language) ? i18n.language : fallbackLanguage;
}

/** Listens for the language after every `applyLanguage`; returns the unsubscribe function. */
export function onLanguageChanged(listener: LanguageListener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The active language in the store protocol of the controllers, for `useStore`. */
export const activeLanguageStore = { getSnapshot: activeLanguage, subscribe: onLanguageChanged } as const;

/** Translates in the active language; the namespace defaults to `common`. */
export const translate: Translate = (key, options) => {
  ensureInitialised();
  return i18n.t(key, options as TOptions) as string;
};

/** A translator bound to one language and namespace, whatever language is active. */
export function fixedT(language: LanguageCode, namespace: Namespace = 'common'): Translate {
  ensureInitialised();
  const t = i18n.getFixedT(language, namespace);
  return (key, options) => t(key, options as TOptions) as string;
}

/** The profile name for new data, in the language active at the moment of the call. */
export function defaultProfileName(): string {
  return translate('defaultProfileName', { ns: 'common' });
}
