import { describe, expect, it } from 'vitest';
import type { CardModel } from './cardModel';
import { CARD_WIDTH, cardFontRequests, drawShareCard } from './drawCard';

type Drawn = { text: string; x: number; y: number; font: string };

// A context that records the text it is asked to draw; everything else is a
// no-op. Glyphs are 6 units wide, enough to check where things land.
function recordingContext() {
  const drawn: Drawn[] = [];
  const state = { font: '' };
  const ctx = new Proxy(state as Record<string | symbol, unknown>, {
    get(target, key) {
      if (key === 'fillText') return (text: string, x: number, y: number) => drawn.push({ text, x, y, font: target.font as string });
      if (key === 'measureText') return (text: string) => ({ width: [...text].length * 6 });
      if (key === 'createLinearGradient') return () => ({ addColorStop() {} });
      if (key in target) return target[key];
      return () => {};
    },
    set(target, key, value) {
      target[key] = value;
      return true;
    },
  });
  return { ctx: ctx as unknown as CanvasRenderingContext2D, drawn };
}

const base: CardModel = {
  theme: 'calm',
  language: 'en',
  eyebrow: 'Weekly rhythm',
  rangeLabel: 'May 11 — May 17',
  days: [],
  figures: [{ label: 'Completed focus', value: '4.2h · 3 sessions' }],
};
const life: CardModel['life'] = { heading: 'Reserved for life', chips: [{ category: 'rest', label: 'Rest', value: '2h' }] };
const kept: CardModel['kept'] = { label: 'Life commitments kept', value: '2 of 3' };

function draw(model: CardModel) {
  const { ctx, drawn } = recordingContext();
  drawShareCard(ctx, model, { picture: {} as CanvasImageSource, logo: {} as CanvasImageSource }, 1);
  const find = (text: string) => drawn.find((d) => d.text === text);
  return { drawn, find };
}

describe('kept count on the drawn card', () => {
  it('is not drawn unless the model has it', () => {
    const { find } = draw({ ...base, life });
    expect(find(kept.label)).toBeUndefined();
    expect(find(kept.value)).toBeUndefined();
  });

  it('sits at the right end of the life heading row, label before value, inside the margin', () => {
    const { find } = draw({ ...base, life, kept });
    const heading = find(life.heading)!;
    const label = find(kept.label)!;
    const value = find(kept.value)!;
    expect(label.y).toBe(heading.y);
    expect(value.y).toBe(heading.y);
    expect(label.x).toBeGreaterThan(heading.x + [...life.heading].length * 6);
    expect(value.x).toBeGreaterThan(label.x + [...kept.label].length * 6);
    expect(value.x + [...kept.value].length * 6).toBeLessThanOrEqual(CARD_WIDTH - 45);
    expect(value.font).toContain('DM Mono');
  });

  it('opens the row itself without life chips, and a long reflection gives way to it', () => {
    // Too long for the card at any size: it fills everything down from its top.
    const reflection = `“${'slow mornings and long walks '.repeat(40)}”`;
    const firstLine = (drawn: Drawn[]) => drawn.filter((d) => d.font.includes('Playfair') && d.text !== base.rangeLabel).sort((a, b) => a.y - b.y)[0]!;
    const without = draw({ ...base, reflection });
    const withKept = draw({ ...base, reflection, kept });
    const label = withKept.find(kept.label)!;
    expect(label.x).toBe(45);
    const top = firstLine(withKept.drawn);
    const size = Number(/(\d+)px/.exec(top.font)![1]);
    expect(top.y - size).toBeGreaterThan(label.y);
    expect(top.y).toBeGreaterThan(firstLine(without.drawn).y);
  });

  it('asks for the glyphs of its texts before drawing', () => {
    const texts = cardFontRequests({ ...base, kept }).map(([, text]) => text);
    expect(texts).toEqual(expect.arrayContaining([kept.label, kept.value]));
  });
});
