// @vitest-environment happy-dom
// Drawing ahead waits for a pause in what the user is doing, and for a save.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { INPUT_PAUSE_MS, whenUserPauses } from './unseen';

// Each case's clock starts at the same moment; the last input seen stays
// between cases, so each case begins further on than the one before ended.
let start = 0;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
  start += 60_000;
  vi.advanceTimersByTime(start);
});
afterEach(() => vi.useRealTimers());

describe('work that waits for the user to pause', () => {
  it.each([
    ['pointerdown', new PointerEvent('pointerdown', { bubbles: true })],
    ['keydown', new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true })],
    ['wheel', new WheelEvent('wheel', { bubbles: true })],
  ])('waits until %s has been left alone for the pause, counted from the last one', (_, event) => {
    const run = vi.fn();
    document.body.dispatchEvent(event);
    whenUserPauses(run);
    vi.advanceTimersByTime(INPUT_PAUSE_MS - 300);
    document.body.dispatchEvent(event);
    vi.advanceTimersByTime(INPUT_PAUSE_MS - 100);
    expect(run).not.toHaveBeenCalled();
    vi.advanceTimersByTime(200);
    expect(run).toHaveBeenCalledTimes(1);
  });

  it('runs soon when the user is not busy, and not at all once cancelled', () => {
    const run = vi.fn();
    whenUserPauses(run);
    vi.advanceTimersByTime(50);
    expect(run).toHaveBeenCalledTimes(1);

    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', bubbles: true }));
    const cancelled = vi.fn();
    const cancel = whenUserPauses(cancelled);
    vi.advanceTimersByTime(INPUT_PAUSE_MS / 2);
    cancel();
    vi.advanceTimersByTime(INPUT_PAUSE_MS * 2);
    expect(cancelled).not.toHaveBeenCalled();
  });

  it('waits while other work is under way', () => {
    let saving = true;
    const run = vi.fn();
    whenUserPauses(run, () => saving);
    vi.advanceTimersByTime(INPUT_PAUSE_MS * 5);
    expect(run).not.toHaveBeenCalled();
    saving = false;
    vi.advanceTimersByTime(300);
    expect(run).toHaveBeenCalledTimes(1);
  });
});
