import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { columnAt, linePointAt, monotonePath, roundCeiling, type Plot } from './chartGeometry';

/** The path's cubic segments as [start, control, control, end] y values. */
function segments(path: string): number[][] {
  const start = /^M([-\d.e]+),([-\d.e]+)/.exec(path)!;
  let y = Number(start[2]);
  const out: number[][] = [];
  for (const [, body] of path.matchAll(/C([^C]+)/g)) {
    const n = body!.split(',').map(Number);
    out.push([y, n[1]!, n[3]!, n[5]!]);
    y = n[5]!;
  }
  return out;
}

const cubic = ([a, b, c, d]: number[], t: number) =>
  (1 - t) ** 3 * a! + 3 * (1 - t) ** 2 * t * b! + 3 * (1 - t) * t ** 2 * c! + t ** 3 * d!;

describe('the trend line', () => {
  it('passes through every point and never leaves the band between two neighbours', () => {
    fc.assert(
      fc.property(fc.array(fc.integer({ min: 0, max: 3000 }), { minLength: 3, maxLength: 12 }), (values) => {
        const points = values.map((v, i) => ({ x: 16 + i * 47.5, y: 200 - v / 20 }));
        const parts = segments(monotonePath(points));
        expect(parts).toHaveLength(points.length - 1);
        parts.forEach((part, i) => {
          expect(part[0]).toBeCloseTo(points[i]!.y, 9);
          expect(part[3]).toBeCloseTo(points[i + 1]!.y, 9);
          const low = Math.min(part[0]!, part[3]!);
          const high = Math.max(part[0]!, part[3]!);
          // A week with no focus stays on the zero line: the curve between two
          // points lies between their values.
          for (let t = 0; t <= 1; t += 0.05) {
            const y = cubic(part, t);
            expect(y).toBeGreaterThanOrEqual(low - 1e-9);
            expect(y).toBeLessThanOrEqual(high + 1e-9);
          }
        });
      }),
    );
  });

  it('joins one or two points straight', () => {
    expect(monotonePath([])).toBe('');
    expect(monotonePath([{ x: 1, y: 2 }])).toBe('M1,2');
    expect(monotonePath([{ x: 1, y: 2 }, { x: 5, y: 9 }])).toBe('M1,2L5,9');
  });
});

describe('the point under the pointer', () => {
  const plot: Plot = { left: 16, top: 18, width: 700, height: 200 };
  it.each([
    ['left of the plot', 15, undefined],
    ['the first column', 16, 0],
    ['the boundary belongs to the next column', 116, 1],
    ['the last column', 715, 6],
    ['the right edge', 716, 6],
    ['right of the plot', 717, undefined],
  ])('columns: %s', (_, x, index) => expect(columnAt(plot, 7, x)).toBe(index));

  it.each([
    ['beyond half a step left', 16 - 32, undefined],
    ['nearer the first point', 16 + 31, 0],
    ['nearer the second point', 16 + 33, 1],
    ['the last point, a little to its right', 716 + 20, 11],
    ['beyond half a step right', 716 + 33, undefined],
  ])('twelve line points 63.6 px apart: %s', (_, x, index) => expect(linePointAt(plot, 12, x)).toBe(index));

  it('a single point of a line is anywhere near the plot', () => {
    expect(linePointAt(plot, 1, 400)).toBe(0);
    expect(linePointAt(plot, 0, 400)).toBeUndefined();
  });
});

describe('the distribution axis', () => {
  it.each([
    [0, 1],
    [1, 1],
    [438, 500],
    [1680, 2000],
    [181, 200],
    [201, 250],
    [2501, 5000],
    [7000, 10000],
  ])('%i minutes fit under %i', (value, ceiling) => expect(roundCeiling(value)).toBe(ceiling));
});
