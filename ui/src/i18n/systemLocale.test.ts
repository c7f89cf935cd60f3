import { afterEach, describe, expect, it, vi } from 'vitest';
import { configureSystemLocale, readSystemLocale } from './systemLocale';

const chineseBrowser = () => ['zh-CN', 'en-US'];

describe('readSystemLocale', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("follows the host's locale alone, even when it matches nothing and the browser prefers Chinese", async () => {
    const hostLocale = vi.fn(() => Promise.resolve('de-DE'));
    expect(await readSystemLocale({ hostLocale, browserLanguages: chineseBrowser })).toBe('en');
    expect(hostLocale).toHaveBeenCalledOnce();
    expect(await readSystemLocale({ hostLocale: () => Promise.resolve('zh_CN'), browserLanguages: () => ['en'] })).toBe(
      'zh-CN',
    );
  });

  it.each([
    ['outside the host', () => null],
    ['no host query given', undefined],
    ['the host has no locale', () => Promise.resolve(null)],
    ['the host answers an empty tag', () => Promise.resolve('  ')],
    ['the host query fails', () => Promise.reject(new Error('bridge gone'))],
    [
      'the host query throws',
      () => {
        throw new Error('no bridge');
      },
    ],
  ])("lets the browser's languages decide when %s", async (_case, hostLocale) => {
    expect(await readSystemLocale({ hostLocale, browserLanguages: chineseBrowser })).toBe('zh-CN');
  });

  it("falls back to English when the browser's languages cannot be read", async () => {
    const browserLanguages = () => {
      throw new Error('no navigator');
    };
    expect(await readSystemLocale({ hostLocale: () => null, browserLanguages })).toBe('en');
  });

  it("reads the navigator's list, or its single language when the list is empty", async () => {
    vi.stubGlobal('navigator', { languages: ['zh-TW', 'zh-Hans-SG', 'en'], language: 'en' });
    expect(await readSystemLocale({})).toBe('zh-CN');
    vi.stubGlobal('navigator', { languages: [], language: 'zh-CN' });
    expect(await readSystemLocale({})).toBe('zh-CN');
    vi.stubGlobal('navigator', undefined);
    expect(await readSystemLocale({})).toBe('en');
  });
});

describe('readSystemLocale with the configured sources', () => {
  it('asks the host once however often "system" is resolved, and again after a new configuration', async () => {
    const hostLocale = vi.fn(() => Promise.resolve('zh-Hans-CN'));
    configureSystemLocale({ hostLocale, browserLanguages: () => ['en'] });
    const answers = await Promise.all([readSystemLocale(), readSystemLocale()]);
    expect([...answers, await readSystemLocale()]).toEqual(['zh-CN', 'zh-CN', 'zh-CN']);
    expect(hostLocale).toHaveBeenCalledOnce();

    const failing = vi.fn(() => Promise.reject(new Error('bridge gone')));
    configureSystemLocale({ hostLocale: failing, browserLanguages: () => ['en'] });
    expect(await readSystemLocale()).toBe('en');
    expect(await readSystemLocale()).toBe('en');
    expect(failing).toHaveBeenCalledOnce();
  });
});
