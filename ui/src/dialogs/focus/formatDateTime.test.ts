import { describe, expect, it } from 'vitest';
import { formatDateTime } from './formatDateTime';

const at = (hours: number, minutes: number) => new Date(2026, 4, 13, hours, minutes).toISOString();

describe('moments in the focus dialogs', () => {
  it.each([
    ['en', at(14, 20), 'May 13, 2026, 14:20'],
    ['en', at(9, 5), 'May 13, 2026, 09:05'],
    ['en', at(0, 0), 'May 13, 2026, 00:00'],
    ['en', at(23, 59), 'May 13, 2026, 23:59'],
    ['zh-CN', at(14, 20), '2026年5月13日 14:20'],
    ['zh-CN', at(0, 7), '2026年5月13日 00:07'],
  ])('%s writes %s on the 24-hour clock', (language, timestamp, shown) => {
    expect(formatDateTime(timestamp, language)).toBe(shown);
  });

  it('shows nothing for a moment that cannot be read', () => {
    expect(formatDateTime('not a time', 'en')).toBe('');
  });
});
