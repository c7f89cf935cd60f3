import { describe, expect, it } from 'vitest';
import { hourTickLabel, hourTicks } from './hourTicks';

describe('hour ticks of the focus chart', () => {
  it.each([
    ['an empty chart', 0, [0, 30]],
    ['25 minutes', 25, [0, 30]],
    ['90 minutes', 90, [0, 30, 60, 90]],
    ['a busy day of 7 hours', 420, [0, 120, 240, 360, 480]],
    ['60 hours in a week of twelve', 3600, [0, 900, 1800, 2700, 3600]],
    ['61 hours', 3660, [0, 1200, 2400, 3600, 4800]],
  ])('%s', (_, max, ticks) => {
    expect(hourTicks(max)).toEqual(ticks);
  });

  it('always reaches the largest value with at most five ticks', () => {
    for (let max = 0; max <= 20000; max += 37) {
      const ticks = hourTicks(max);
      expect(ticks.at(-1)!, String(max)).toBeGreaterThanOrEqual(max);
      expect(ticks.length, String(max)).toBeLessThanOrEqual(5);
    }
  });

  it.each([
    [0, '0'],
    [30, '0.5'],
    [120, '2'],
    [3600, '60'],
  ])('labels %i minutes as %s', (minutes, label) => {
    expect(hourTickLabel(minutes)).toBe(label);
  });
});
