import { describe, expect, it } from 'vitest';
import { weekdayShortLabel } from './dateLabels';
import { parseDateKey } from './dates';

describe('weekdayShortLabel', () => {
  it.each([
    ['2026-03-02', 'en', 'Mon'],
    ['2026-03-08', 'en', 'Sun'],
    ['2026-03-02', 'zh-CN', '周一'],
    ['2026-03-08', 'zh-CN', '周日'],
  ])('%s in %s is %s, from the key and from the local date alike', (key, language, label) => {
    expect(weekdayShortLabel(key, language)).toBe(label);
    expect(weekdayShortLabel(parseDateKey(key), language)).toBe(label);
  });
});
