import type { LanguageCode } from '@core/records';

export {
  isLanguageCode,
  isLanguagePreference,
  parseLanguagePreference,
  type LanguageCode,
  type LanguagePreference,
} from '@core/records';

export const fallbackLanguage: LanguageCode = 'en';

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
