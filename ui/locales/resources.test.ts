import { describe, expect, it } from 'vitest';
import { namespaces, resources } from './index';

type Table = Record<string, unknown>;

function leaves(table: Table, prefix = ''): Map<string, string> {
  const out = new Map<string, string>();
  for (const [key, value] of Object.entries(table)) {
    if (typeof value === 'string') out.set(prefix + key, value);
    else for (const [k, v] of leaves(value as Table, `${prefix}${key}.`)) out.set(k, v);
  }
  return out;
}

// A formatted placeholder such as {{month, monthName}} counts by its name.
const placeholders = (text: string) => [...text.matchAll(/\{\{(\w+)(?:,[^}]*)?\}\}/g)].map((m) => m[1]).sort();

const en = Object.fromEntries(namespaces.map((ns) => [ns, leaves(resources.en[ns])]));
const zh = Object.fromEntries(namespaces.map((ns) => [ns, leaves(resources['zh-CN'][ns])]));

describe('resource tables', () => {
  it('have the same keys in both languages, with the expected size of each namespace', () => {
    const expected = { common: 61, calendar: 210, projects: 24, insights: 78, guides: 43, settings: 236, share: 57 };
    expect(namespaces).toEqual(Object.keys(expected));
    expect(Object.keys(resources['zh-CN'])).toEqual(namespaces);
    for (const ns of namespaces) {
      expect([...zh[ns].keys()].sort(), ns).toEqual([...en[ns].keys()].sort());
      expect(en[ns].size, ns).toBe(expected[ns]);
    }
    expect(namespaces.reduce((sum, ns) => sum + en[ns].size, 0)).toBe(709);
  });

  it('address the nested groups with dotted keys', () => {
    expect(en.settings.get('languageNames.zh-CN')).toBe('Simplified Chinese');
    expect(zh.settings.get('languageNames.zh-CN')).toBe('简体中文');
    expect(en.guides.get('steps.whitespaceInsight.description')).toBe(
      'Time not taken by commitments is space where you still have choices.',
    );
  });

  it('use the same placeholders in Chinese as in English, and no text is empty', () => {
    for (const ns of namespaces) {
      for (const [key, english] of en[ns]) {
        const chinese = zh[ns].get(key) ?? '';
        expect(english.trim(), `${ns}:${key}`).not.toBe('');
        expect(chinese.trim(), `${ns}:${key}`).not.toBe('');
        expect(placeholders(chinese), `${ns}:${key}`).toEqual(placeholders(english));
      }
    }
  });

  it('give every counted text both plural forms, the bare key equal to the other form, and nothing else a suffix', () => {
    for (const table of [en, zh]) {
      for (const ns of namespaces) {
        for (const [key, text] of table[ns]) {
          const plural = /_(one|other)$/.exec(key);
          if (plural) {
            const bare = key.slice(0, plural.index);
            expect(table[ns].has(bare), `${ns}:${key} without ${bare}`).toBe(true);
            expect(text, `${ns}:${key}`).toContain('{{count}}');
            continue;
          }
          if (!text.includes('{{count}}')) continue;
          expect(table[ns].get(`${key}_one`), `${ns}:${key}_one`).toContain('{{count}}');
          expect(table[ns].get(`${key}_other`), `${ns}:${key}_other`).toBe(text);
        }
      }
    }
    expect(en.calendar.get('priorityMinutes_one')).toBe('{{count}} minute');
    expect(en.calendar.get('focusNote_one')).toBe('{{count}} minute of deep focus');
    expect(en.calendar.get('earlierEvents_other')).toBe('{{count}} earlier events');
  });

  it('hold a line break only in the welcome title, once', () => {
    for (const table of [en, zh]) {
      for (const ns of namespaces) {
        for (const [key, text] of table[ns]) {
          const breaks = text.split('\n').length - 1;
          expect(breaks, `${ns}:${key}`).toBe(ns === 'guides' && key === 'welcomeTitle' ? 1 : 0);
        }
      }
    }
    expect(en.guides.get('welcomeTitle')!.split('\n')).toEqual([
      'Make room for life first',
      'Record work after it happens',
    ]);
  });

  it('write English with typographic ellipses and quotes', () => {
    for (const ns of namespaces) {
      for (const [key, text] of en[ns]) {
        expect(text, `${ns}:${key}`).not.toContain('...');
        expect(text, `${ns}:${key}`).not.toContain('"');
        expect(text, `${ns}:${key}`).not.toMatch(/<\/?[a-z][^>]*>/i);
      }
    }
    expect(en.projects.get('deleteConfirm')).toBe('Delete project “{{name}}”? Linked focus records will be kept.');
  });

  it('write Chinese with full-width punctuation', () => {
    const hanzi = /\p{Script=Han}/u;
    for (const ns of namespaces) {
      for (const [key, text] of zh[ns]) {
        if (!hanzi.test(text)) continue;
        const outsidePlaceholders = text.replace(/\{\{\w+\}\}/g, '');
        expect(outsidePlaceholders, `${ns}:${key}`).not.toMatch(/[,.?!:;()"]|\.\.\./);
      }
    }
    expect(zh.settings.get('followSystem')).toBe('跟随系统（{{language}}）');
  });
});
