// Geometry of the coach mark: the lit rectangle around a target and where the
// card goes. Plain numbers in viewport pixels.

export interface Rect {
  top: number;
  left: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

export const SPOTLIGHT_MARGIN = 7;
export const CARD_WIDTH = 310;
const EDGE = 12;

/** A target closer than this to the top or bottom edge is scrolled into view first. */
export function needsScroll(target: Pick<Rect, 'top' | 'bottom'>, windowHeight: number): boolean {
  return target.top < EDGE || target.bottom > windowHeight - EDGE;
}

/** The target grown by the margin and clipped to the window; its size is that of the clipped box. */
export function spotlightRect(target: Pick<Rect, 'top' | 'left' | 'right' | 'bottom'>, width: number, height: number): Rect {
  const top = Math.max(0, target.top - SPOTLIGHT_MARGIN);
  const left = Math.max(0, target.left - SPOTLIGHT_MARGIN);
  const right = Math.min(width, target.right + SPOTLIGHT_MARGIN);
  const bottom = Math.min(height, target.bottom + SPOTLIGHT_MARGIN);
  return { top, left, right, bottom, width: right - left, height: bottom - top };
}

/** Beside the spotlight when there is room on the right, else below it, else above it. */
export function cardPosition(spot: Rect, width: number, height: number): { top: number; left: number } {
  let left: number;
  let top: number;
  if (spot.right + CARD_WIDTH + 24 < width) {
    left = spot.right + 16;
    top = spot.top;
  } else {
    left = Math.max(16, Math.min(spot.left, width - CARD_WIDTH - 16));
    top = spot.bottom + 230 < height ? spot.bottom + 14 : spot.top - 220;
  }
  return { top: Math.max(16, Math.min(top, height - 230)), left };
}

export function sameRect(a: Rect | null, b: Rect | null): boolean {
  if (a === null || b === null) return a === b;
  return a.top === b.top && a.left === b.left && a.right === b.right && a.bottom === b.bottom;
}
