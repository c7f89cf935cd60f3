import { describe, expect, it } from 'vitest';
import { cardPosition, needsScroll, spotlightRect } from './spotlight';

const box = (top: number, left: number, width: number, height: number) => ({ top, left, right: left + width, bottom: top + height });

describe('spotlight geometry', () => {
  it('grows the target by 7 pixels and measures the clipped box', () => {
    expect(spotlightRect(box(100, 200, 80, 40), 1280, 860)).toEqual({ top: 93, left: 193, right: 287, bottom: 147, width: 94, height: 54 });
    // At the top-right corner the ring and the hole must agree: the size is the clipped one.
    expect(spotlightRect(box(3, 1200, 78, 30), 1280, 860)).toEqual({ top: 0, left: 1193, right: 1280, bottom: 40, width: 87, height: 40 });
  });

  it.each([
    // [what, target, expected card]
    ['room on the right: beside the target', box(100, 200, 80, 40), { top: 93, left: 303 }],
    ['far right: below the target', box(100, 1150, 100, 40), { top: 161, left: 954 }],
    ['far right near the bottom: above the target', box(700, 1150, 100, 40), { top: 473, left: 954 }],
    ['held away from the top edge', box(2, 1150, 100, 40), { top: 63, left: 954 }],
    ['held above the bottom edge', box(800, 100, 60, 20), { top: 630, left: 183 }],
  ])('places the card: %s', (_what, target, expected) => {
    expect(cardPosition(spotlightRect(target, 1280, 860), 1280, 860)).toEqual(expected);
  });

  it.each([
    [box(11, 0, 10, 10), true],
    [box(12, 0, 10, 10), false],
    [box(838, 0, 10, 10), false],
    [box(839, 0, 10, 10), true],
  ])('scrolls a target near an edge into view first: %j', (target, expected) => {
    expect(needsScroll(target, 860)).toBe(expected);
  });
});
