// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resources } from '../../locales';
import {
  activeLanguage,
  applyLanguage,
  defaultProfileName,
  fixedT,
  i18n,
  initLocalization,
  onLanguageChanged,
  translate,
} from './localization';
import type { LanguageCode } from './languages';

const englishBrowser = () => ['en-US'];

function resetDocument() {
  document.documentElement.lang = 'en';
  document.title = 'wendmoor';
}

describe('initLocalization', () => {
  beforeEach(resetDocument);

  it('starts in the language stored in the legacy slot and names the document', async () => {
    const result = await initLocalization({
      readLegacyLanguage: async () => 'zh-CN',
      hostLocale: () => null,
      browserLanguages: englishBrowser,
    });
    expect(result).toEqual({ preference: 'zh-CN', language: 'zh-CN' });
    expect(activeLanguage()).toBe('zh-CN');
    expect(document.documentElement.lang).toBe('zh-CN');
    expect(document.title).toBe(resources['zh-CN'].common.appName);
    expect(translate('today')).toBe('今天');
  });

  it.each([
    [
      'a failing read',
      () => {
        throw new Error('store unreadable');
      },
    ],
    ['a rejected read', () => Promise.reject(new Error('store unreadable'))],
    ['a foreign value', () => 'fr'],
    ['an empty slot', () => null],
  ])('treats %s of the legacy slot as "system"', async (_case, readLegacyLanguage) => {
    const result = await initLocalization({
      readLegacyLanguage,
      hostLocale: () => Promise.resolve('zh-Hans-CN'),
      browserLanguages: englishBrowser,
    });
    expect(result).toEqual({ preference: 'system', language: 'zh-CN' });
    expect(document.documentElement.lang).toBe('zh-CN');
  });
});

describe('applyLanguage', () => {
  beforeEach(async () => {
    await initLocalization({ readLegacyLanguage: () => 'en', hostLocale: () => null, browserLanguages: englishBrowser });
    resetDocument();
  });

  it('switches the active language, the document and the listeners', async () => {
    const heard: LanguageCode[] = [];
    const stop = onLanguageChanged((language) => heard.push(language));

    expect(await applyLanguage('zh-CN')).toBe('zh-CN');
    expect(document.documentElement.lang).toBe('zh-CN');
    expect(document.title).toBe(resources['zh-CN'].common.appName);
    expect(translate('nav', { ns: 'calendar' })).toBe('本周');
    expect(defaultProfileName()).toBe('小白');

    expect(await applyLanguage('en')).toBe('en');
    expect(document.documentElement.lang).toBe('en');
    expect(defaultProfileName()).toBe('Guest');
    expect(heard).toEqual(['zh-CN', 'en']);

    stop();
    await applyLanguage('zh-CN');
    expect(heard).toEqual(['zh-CN', 'en']);
  });

  it('resolves "system" from the host locale, not from a Chinese browser list', async () => {
    await initLocalization({
      readLegacyLanguage: () => 'en',
      hostLocale: () => Promise.resolve('de-DE'),
      browserLanguages: () => ['zh-CN'],
    });
    await applyLanguage('zh-CN');
    expect(await applyLanguage('system')).toBe('en');
    expect(activeLanguage()).toBe('en');
    expect(document.documentElement.lang).toBe('en');
  });

  it('lets the last call win when an earlier "system" is still waiting for the host', async () => {
    let answerHost: (tag: string) => void = () => {};
    await initLocalization({
      readLegacyLanguage: () => 'en',
      hostLocale: () => new Promise<string>((resolve) => (answerHost = resolve)),
      browserLanguages: englishBrowser,
    });
    const heard: LanguageCode[] = [];
    const stop = onLanguageChanged((language) => heard.push(language));
    const first = applyLanguage('system');
    const second = applyLanguage('en');
    await Promise.resolve();
    answerHost('zh-CN');
    expect(await first).toBe('zh-CN');
    expect(await second).toBe('en');
    expect(activeLanguage()).toBe('en');
    expect(document.documentElement.lang).toBe('en');
    expect(heard).toEqual(['zh-CN', 'en']);
    stop();
  });

  it('still tells the other listeners when one of them throws', async () => {
    const failing = vi.fn(() => {
      throw new Error('listener broke');
    });
    const heard = vi.fn();
    const stops = [onLanguageChanged(failing), onLanguageChanged(heard)];
    const uncaught = new Promise<unknown>((resolve) => {
      const original = globalThis.queueMicrotask;
      vi.spyOn(globalThis, 'queueMicrotask').mockImplementationOnce((task) =>
        original(() => {
          try {
            task();
          } catch (error) {
            resolve(error);
          }
        }),
      );
    });
    expect(await applyLanguage('zh-CN')).toBe('zh-CN');
    expect(heard).toHaveBeenCalledWith('zh-CN');
    expect(await uncaught).toEqual(new Error('listener broke'));
    stops.forEach((stop) => stop());
    vi.restoreAllMocks();
  });
});

describe('translation', () => {
  beforeEach(async () => {
    await initLocalization({ readLegacyLanguage: () => 'en', hostLocale: () => null, browserLanguages: englishBrowser });
  });
  afterEach(async () => {
    await applyLanguage('en');
  });

  it('chooses the English plural form by count and always the other form in Chinese', () => {
    const en = fixedT('en', 'calendar');
    expect(en('priorityMinutes', { count: 1 })).toBe('1 minute');
    expect(en('priorityMinutes', { count: 0 })).toBe('0 minutes');
    expect(en('priorityMinutes', { count: 2 })).toBe('2 minutes');
    expect(en('prioritySegments', { count: 1 })).toBe('1 session');
    expect(en('priorityHours', { count: 3 })).toBe('3 hours');

    for (const count of [0, 1, 2, 11]) {
      const details = i18n.t('priorityMinutes', { lng: 'zh-CN', ns: 'calendar', count, returnDetails: true });
      expect(details.exactUsedKey).toBe('priorityMinutes_other');
      expect(details.res).toBe(`${count} 分钟`);
    }
  });

  it('words the year-month line with the month name in English and from the table in Chinese', () => {
    expect(fixedT('en', 'calendar')('yearMonth', { year: 2026, month: 12 })).toBe('December 2026');
    expect(fixedT('en', 'calendar')('yearMonth', { year: 2027, month: 1 })).toBe('January 2027');
    expect(fixedT('zh-CN', 'calendar')('yearMonth', { year: 2026, month: 12 })).toBe('2026年12月');
  });

  it('inserts values as plain text without escaping them', () => {
    const projects = fixedT('en', 'projects');
    expect(projects('deleteConfirm', { name: 'Tom & <Jerry>' })).toBe(
      'Delete project “Tom & <Jerry>”? Linked focus records will be kept.',
    );
  });

  it('translates in a fixed language without changing the active one', async () => {
    const heard = vi.fn();
    const stop = onLanguageChanged(heard);
    const share = fixedT('zh-CN', 'share');
    expect(share('open')).toBe('分享本周');
    expect(share('asOf', { weekday: '周三' })).toBe('截至周三');
    expect(activeLanguage()).toBe('en');
    expect(translate('open', { ns: 'share' })).toBe('Share this week');
    expect(heard).not.toHaveBeenCalled();
    stop();
  });

  it('addresses nested keys and other namespaces', () => {
    expect(translate('languageNames.zh-CN', { ns: 'settings' })).toBe('Simplified Chinese');
    expect(translate('guides:steps.openLife.title')).toBe('Schedule life first');
    expect(fixedT('zh-CN', 'settings')('followSystem', { language: '简体中文' })).toBe('跟随系统（简体中文）');
  });

  it('falls back to English for a key that Chinese lacks', async () => {
    i18n.addResource('en', 'common', 'onlyInEnglish', 'English only');
    await applyLanguage('zh-CN');
    expect(translate('onlyInEnglish')).toBe('English only');
    expect(resources.en.common).not.toHaveProperty('onlyInEnglish');
    i18n.removeResourceBundle('en', 'common');
    i18n.addResourceBundle('en', 'common', resources.en.common);
    expect(i18n.exists('onlyInEnglish', { lng: 'en' })).toBe(false);
  });
});
