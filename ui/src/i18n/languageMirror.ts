// The language preference lives in the primary document; a mirror of it in
// the legacy slot lets the next start draw its first screen in the right
// language before the document is read.

import type { LanguageCode, LanguagePreference } from '@core/records';

export interface LanguageMirror {
  /** Makes the preference's language active; resolves to the active code. */
  apply(preference: LanguagePreference): Promise<LanguageCode>;
  /** As `apply`, but a language that cannot be switched leaves the data usable and the previous language active. */
  applyQuietly(preference: LanguagePreference): Promise<void>;
  /** Writes the preference to the legacy slot; false when the write failed. */
  mirror(preference: LanguagePreference): Promise<boolean>;
}

export function createLanguageMirror(
  applyLanguage: (preference: LanguagePreference) => Promise<LanguageCode>,
  writeLegacyLanguage: (preference: LanguagePreference) => Promise<void>,
): LanguageMirror {
  return {
    apply: applyLanguage,
    async applyQuietly(preference) {
      try {
        await applyLanguage(preference);
      } catch {
        /* keep the active language */
      }
    },
    async mirror(preference) {
      try {
        await writeLegacyLanguage(preference);
        return true;
      } catch {
        return false;
      }
    },
  };
}
