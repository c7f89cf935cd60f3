// Line breaking and fitting for the card's reflection, kept free of the canvas
// so the rules can be tested with a plain measuring function.

// Chinese typesetting rules: closing punctuation never starts a line and
// opening punctuation never ends one. The card's own quotes follow the same rule.
const NO_LINE_START = new Set([...'，。、；：？！）」』〉》】…—,.;:?!)]}”’%']);
const NO_LINE_END = new Set([...'（「『〈《【“‘([{']);

// Characters between which a line may break without a space: CJK ideographs,
// kana, full-width forms and CJK punctuation.
const WIDE = /[\u2e80-\u9fff\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef\u3000-\u303f]/u;

function canBreakBetween(before: string, after: string): boolean {
  if (after === ' ' || NO_LINE_START.has(after)) return false;
  if (before === ' ') return true;
  if (NO_LINE_END.has(before)) return false;
  return WIDE.test(before) || WIDE.test(after);
}

/** The text cut into pieces that stay on one line; a piece keeps its trailing spaces. */
function pieces(text: string): string[] {
  const out: string[] = [];
  let piece = '';
  let previous = '';
  for (const c of text) {
    if (piece !== '' && canBreakBetween(previous, c)) {
      out.push(piece);
      piece = '';
    }
    piece += c;
    previous = c;
  }
  if (piece !== '') out.push(piece);
  return out;
}

/**
 * Lines of at most `width`: breaks at spaces and between Chinese characters, never
 * before closing or after opening punctuation. A piece wider than a line on its own
 * (a very long word) is cut between characters.
 */
export function wrapText(measure: (text: string) => number, text: string, width: number): string[] {
  const lines: string[] = [];
  let line = '';
  const push = () => {
    const done = line.trimEnd();
    if (done !== '') lines.push(done);
    line = '';
  };
  for (const piece of pieces(text.replace(/\s+/g, ' ').trim())) {
    if (measure((line + piece).trimEnd()) <= width) {
      line += piece;
      continue;
    }
    push();
    if (measure(piece.trimEnd()) <= width) {
      line = piece;
      continue;
    }
    for (const c of piece) {
      if (line !== '' && measure((line + c).trimEnd()) > width) push();
      line += c;
    }
  }
  push();
  return lines;
}

export interface FittedText {
  size: number;
  lineHeight: number;
  lines: string[];
  /** True when even the smallest size could not hold every line and the last one ends in "…". */
  cut: boolean;
}

/**
 * The largest of `sizes` at which the wrapped text fits `maxHeight`; when none
 * does, the smallest size with as many lines as fit, the last one ending in "…".
 * `measure` measures a text at a font size; the line height is `leading` × size.
 */
export function fitText(
  measure: (text: string, size: number) => number,
  text: string,
  width: number,
  maxHeight: number,
  sizes: readonly number[],
  leading: number,
): FittedText {
  for (const size of sizes) {
    const lineHeight = size * leading;
    const lines = wrapText((t) => measure(t, size), text, width);
    if (lines.length * lineHeight <= maxHeight) return { size, lineHeight, lines, cut: false };
  }
  const size = sizes[sizes.length - 1]!;
  const lineHeight = size * leading;
  const all = wrapText((t) => measure(t, size), text, width);
  const fit = Math.max(1, Math.floor(maxHeight / lineHeight));
  const lines = all.slice(0, fit);
  const chars = [...lines[fit - 1]!];
  while (chars.length > 0 && measure(`${chars.join('').trimEnd()}…`, size) > width) chars.pop();
  lines[fit - 1] = `${chars.join('').trimEnd()}…`;
  return { size, lineHeight, lines, cut: true };
}
