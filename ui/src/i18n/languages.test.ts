import { describe, expect, it } from 'vitest';
import { matchLanguageTags, parseLanguagePreference } from './languages';

describe('matchLanguageTags', () => {
  it.each([
    [['zh_CN'], 'zh-CN'],
    [['ZH-SG'], 'zh-CN'],
    [['zh-Hans-CN'], 'zh-CN'],
    [['zh-hans'], 'zh-CN'],
    [['zh'], 'zh-CN'],
    [['zh-TW'], 'en'],
    [['zh-HK', 'zh-Hant'], 'en'],
    [['zh-Hant-HK', 'zh-Hans-CN'], 'zh-CN'],
    [['zh-TW', 'fr', 'zh-CN'], 'zh-CN'],
    [['fr-FR', 'en-GB'], 'en'],
    [['fr-FR'], 'en'],
    [['', 'en'], 'en'],
    [['', 'zh-CN'], 'zh-CN'],
    [['en_US', 'zh-CN'], 'en'],
    [['EN'], 'en'],
    // "eng" is neither "en" nor "en-…": the next tag decides.
    [['eng', 'zh'], 'zh-CN'],
    [['zh-cnx', 'zh-SG'], 'zh-CN'],
    [[], 'en'],
  ] as const)('%j → %s', (tags, expected) => {
    expect(matchLanguageTags(tags)).toBe(expected);
  });
});

describe('parseLanguagePreference', () => {
  it.each([
    ['en', 'en'],
    ['zh-CN', 'zh-CN'],
    ['system', 'system'],
    ['fr', 'system'],
    ['zh-cn', 'system'],
    ['', 'system'],
    [null, 'system'],
    [undefined, 'system'],
    [1, 'system'],
    [{ language: 'en' }, 'system'],
  ])('%j reads as %s', (stored, expected) => {
    expect(parseLanguagePreference(stored)).toBe(expected);
  });
});
