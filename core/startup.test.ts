import { describe, expect, it } from 'vitest';
import { createEnvelope } from './envelope';
import { GETTING_STARTED_GUIDE, emptyGuideState, ensureGuideRun } from './guide';
import { defaultAppData } from './records';
import { freshCompleteData, isStoredAsIs, resolveStartupData, type LegacyValues } from './startup';

const noLegacy: LegacyValues = { appData: null, guideState: null, languagePreference: 'system' };
const finished = ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, true);

describe('resolveStartupData', () => {
  it('takes a stored document before any legacy value, and keeps it as it is when nothing needs completing', () => {
    const stored = createEnvelope({ appData: defaultAppData('Ada'), guideState: finished, languagePreference: 'en' });
    const legacy: LegacyValues = { appData: defaultAppData('Old'), guideState: null, languagePreference: 'zh-CN' };
    const startup = resolveStartupData(stored, legacy, 'Guest');
    expect(startup.completeData.appData.profileName).toBe('Ada');
    expect(startup.completeData.languagePreference).toBe('en');
    expect(isStoredAsIs(stored, startup.completeData)).toBe(true);
  });

  it('migrates legacy data with the default display range and the legacy language', () => {
    const { calendarDisplay: _display, ...old } = defaultAppData('Old');
    const startup = resolveStartupData(null, { appData: old, guideState: null, languagePreference: 'zh-CN' }, 'Guest');
    expect(startup.completeData.appData).toEqual(defaultAppData('Old'));
    expect(startup.completeData.languagePreference).toBe('zh-CN');
    expect(startup.presentation).toBe('invite');
    expect(isStoredAsIs(null, startup.completeData)).toBe(false);
  });

  it('starts new data with the welcome when nothing is stored anywhere', () => {
    const startup = resolveStartupData(null, noLegacy, 'Guest');
    expect(startup.completeData.appData).toEqual(freshCompleteData('Guest').appData);
    expect(startup.presentation).toBe('welcome');
  });

  it.each([
    ['legacy data the next start would reject', { ...noLegacy, appData: { events: 'x' } }],
    ['a legacy guide state the next start would reject', { ...noLegacy, guideState: { runs: [] } }],
  ])('refuses %s before anything is written', (_case, legacy) => {
    expect(() => resolveStartupData(null, legacy, 'Guest')).toThrow('invalid-document');
  });
});
