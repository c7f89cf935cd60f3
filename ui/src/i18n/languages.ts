/** The languages the interface can show. */
export type LanguageCode = 'en' | 'zh-CN';

/** What the user chose: a language, or whatever the operating system uses. */
export type LanguagePreference = LanguageCode | 'system';

export const fallbackLanguage: LanguageCode = 'en';

export function isLanguageCode(value: unknown): value is LanguageCode {
  return value === 'en' || value === 'zh-CN';
}

export function isLanguagePreference(value: unknown): value is LanguagePreference {
  return value === 'system' || isLanguageCode(value);
}

/** A stored preference; anything unrecognised (an old or foreign value) means "system". */
export function parseLanguagePreference(value: unknown): LanguagePreference {
  return isLanguagePreference(value) ? value : 'system';
}

function matchTag(tag: string): LanguageCode | undefined {
  const normalised = tag.replaceAll('_', '-').toLowerCase();
  if (normalised === 'zh' || normalised === 'zh-cn' || normalised === 'zh-sg' || normalised.includes('hans')) {
    return 'zh-CN';
  }
  if (normalised === 'en' || normalised.startsWith('en-')) return 'en';
  // Traditional Chinese (zh-TW, zh-HK, zh-Hant…) is not Simplified: let a later tag decide.
  return undefined;
}

/** The first tag, most preferred first, that names one of our languages; English otherwise. */
export function matchLanguageTags(tags: Iterable<string | null | undefined>): LanguageCode {
  for (const tag of tags) {
    if (typeof tag !== 'string' || tag === '') continue;
    const match = matchTag(tag);
    if (match) return match;
  }
  return fallbackLanguage;
}
