// Which data the interface starts with: the primary document's when there is
// one, otherwise what earlier versions left, otherwise new data. Pure: the
// storage client reads the stores and writes the result.

import type { CompleteData, DocumentEnvelope } from './envelope';
import { EnvelopeError } from './envelope';
import type { GuideState, StartupPresentation } from './guide';
import { GETTING_STARTED_GUIDE, emptyGuideState, ensureGuideRun, isValidGuideState, startupGuidePresentation } from './guide';
import { isRecord } from './objects';
import type { AppData, LanguagePreference } from './records';
import { DEFAULT_CALENDAR_DISPLAY, defaultAppData } from './records';
import { isValidAppData } from './validate';

/** What earlier versions left behind; taken as stored, without checks. */
export interface LegacyValues {
  appData: unknown;
  guideState: unknown;
  languagePreference: LanguagePreference;
}

export interface StartupData {
  completeData: CompleteData;
  presentation: StartupPresentation | null;
}

/** The guide state of data that has never seen the guide. */
export function freshGuideState(): GuideState {
  return ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, false);
}

/** New data: nothing stored anywhere, or everything deleted. */
export function freshCompleteData(profileName: string): CompleteData {
  return { appData: defaultAppData(profileName), guideState: freshGuideState(), languagePreference: 'system' };
}

/**
 * The data to use after the start-up load: the document's when there is one,
 * otherwise what earlier versions left (a missing calendar display gets the
 * default range), otherwise new data; with the guide state completed.
 */
export function resolveStartupData(
  stored: DocumentEnvelope | null,
  legacy: LegacyValues,
  profileName: string,
): StartupData {
  if (stored !== null) {
    const startup = startupGuidePresentation(stored, null);
    return {
      completeData: {
        appData: stored.data.appData,
        guideState: startup.guideState,
        languagePreference: stored.data.languagePreference,
      },
      presentation: startup.presentation ?? null,
    };
  }
  let legacyAppData: unknown = legacy.appData;
  if (isRecord(legacyAppData) && legacyAppData.calendarDisplay === undefined) {
    legacyAppData = { ...legacyAppData, calendarDisplay: { ...DEFAULT_CALENDAR_DISPLAY } };
  }
  // Legacy values go into the next primary document; one that the next start
  // would reject is refused now, before anything is written.
  const appDataUsable = legacyAppData === null || isValidAppData(legacyAppData);
  const guideUsable = legacy.guideState === null || isValidGuideState(legacy.guideState);
  if (!appDataUsable || !guideUsable) throw new EnvelopeError('invalid-document');
  const legacyGuide = legacy.guideState as GuideState | null;
  const startup = startupGuidePresentation(null, { appData: legacyAppData, guideState: legacyGuide });
  return {
    completeData: {
      appData: (legacyAppData as AppData | null) ?? defaultAppData(profileName),
      guideState: startup.guideState,
      languagePreference: legacy.languagePreference,
    },
    presentation: startup.presentation ?? null,
  };
}

/** True when the start-up data is the stored document's own, member for member: nothing needs writing. */
export function isStoredAsIs(stored: DocumentEnvelope | null, completeData: CompleteData): boolean {
  if (stored === null) return false;
  const data = stored.data;
  return (
    data.appData === completeData.appData &&
    data.guideState === completeData.guideState &&
    data.languagePreference === completeData.languagePreference
  );
}
