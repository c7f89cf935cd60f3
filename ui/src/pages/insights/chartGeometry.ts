// Geometry of the insights charts, kept apart from drawing so that it can be
// checked without a layout engine.

export type Point = { x: number; y: number };

/** The plot's box inside the chart's drawing. */
export type Plot = { left: number; top: number; width: number; height: number };

/**
 * A smooth path through points in order of x that never overshoots between
 * two of them: a week with no focus stays on the zero line instead of the
 * curve dipping below it. Monotone cubic interpolation (Fritsch–Carlson).
 */
export function monotonePath(points: readonly Point[]): string {
  const n = points.length;
  if (n === 0) return '';
  if (n < 3) return points.map((p, i) => `${i === 0 ? 'M' : 'L'}${p.x},${p.y}`).join('');
  const slopes: number[] = [];
  for (let i = 1; i < n - 1; i += 1) slopes[i] = innerSlope(points[i - 1]!, points[i]!, points[i + 1]!);
  slopes[0] = endSlope(points[0]!, points[1]!, slopes[1]!);
  slopes[n - 1] = endSlope(points[n - 2]!, points[n - 1]!, slopes[n - 2]!);
  let path = `M${points[0]!.x},${points[0]!.y}`;
  for (let i = 1; i < n; i += 1) {
    const a = points[i - 1]!;
    const b = points[i]!;
    const third = (b.x - a.x) / 3;
    path += `C${a.x + third},${a.y + third * slopes[i - 1]!},${b.x - third},${b.y - third * slopes[i]!},${b.x},${b.y}`;
  }
  return path;
}

function innerSlope(a: Point, b: Point, c: Point): number {
  const h0 = b.x - a.x;
  const h1 = c.x - b.x;
  const s0 = h0 === 0 ? 0 : (b.y - a.y) / h0;
  const s1 = h1 === 0 ? 0 : (c.y - b.y) / h1;
  const p = h0 + h1 === 0 ? 0 : (s0 * h1 + s1 * h0) / (h0 + h1);
  // Opposite signs: a peak or a trough, where the curve lies flat.
  return (Math.sign(s0) + Math.sign(s1)) * Math.min(Math.abs(s0), Math.abs(s1), 0.5 * Math.abs(p)) || 0;
}

function endSlope(a: Point, b: Point, neighbour: number): number {
  const h = b.x - a.x;
  return h === 0 ? neighbour : (3 * (b.y - a.y)) / h / 2 - neighbour / 2;
}

/** The centre of the `index`-th of `count` equal columns. */
export function columnCentre(plot: Plot, count: number, index: number): number {
  return plot.left + (plot.width * (index + 0.5)) / count;
}

/** Points of a line run from the plot's left edge to its right edge. */
export function lineX(plot: Plot, count: number, index: number): number {
  return count === 1 ? plot.left + plot.width / 2 : plot.left + (plot.width * index) / (count - 1);
}

/** The column under `x`, or nothing outside the plot. */
export function columnAt(plot: Plot, count: number, x: number): number | undefined {
  if (count === 0 || x < plot.left || x > plot.left + plot.width) return undefined;
  return Math.min(count - 1, Math.floor(((x - plot.left) / plot.width) * count));
}

/** The point of a line nearest to `x`, or nothing beyond half a step outside the plot. */
export function linePointAt(plot: Plot, count: number, x: number): number | undefined {
  if (count === 0) return undefined;
  const step = count === 1 ? plot.width : plot.width / (count - 1);
  if (x < plot.left - step / 2 || x > plot.left + plot.width + step / 2) return undefined;
  if (count === 1) return 0;
  return Math.max(0, Math.min(count - 1, Math.round((x - plot.left) / step)));
}

/** The bar's outline, from `x` to `x + width` and `y` to `y + height`, with its own corner radii (top-left, top-right, bottom-right, bottom-left). */
export function roundedBar(x: number, y: number, width: number, height: number, radii: readonly [number, number, number, number]): string {
  const most = Math.min(width, height) / 2;
  const [tl, tr, br, bl] = radii.map((r) => Math.max(0, Math.min(r, most))) as [number, number, number, number];
  return (
    `M${x + tl},${y}H${x + width - tr}` +
    (tr ? `A${tr},${tr} 0 0 1 ${x + width},${y + tr}` : '') +
    `V${y + height - br}` +
    (br ? `A${br},${br} 0 0 1 ${x + width - br},${y + height}` : '') +
    `H${x + bl}` +
    (bl ? `A${bl},${bl} 0 0 1 ${x},${y + height - bl}` : '') +
    `V${y + tl}` +
    (tl ? `A${tl},${tl} 0 0 1 ${x + tl},${y}` : '') +
    'Z'
  );
}

/** A round upper end for a value axis: 1, 2, 2.5 or 5 times a power of ten, at least `value`. */
export function roundCeiling(value: number): number {
  if (!(value > 0)) return 1;
  const power = 10 ** Math.floor(Math.log10(value));
  for (const step of [1, 2, 2.5, 5, 10]) if (step * power >= value) return step * power;
  return 10 * power;
}
