import { createContext, startTransition, useContext, useEffect, useState } from 'react';

export type Unseen = {
  /** The page is drawn ahead of its first visit, out of sight. */
  unseen: boolean;
  /** Other work is under way that drawing ahead would slow down (a save). */
  busy: () => boolean;
};

export const PageUnseen = createContext<Unseen>({ unseen: false, busy: () => false });

/** How long the values must stay unchanged before an unseen page catches up. */
export const UNSEEN_CATCH_UP_MS = 2000;

/** How long the user must have left the keys, pointer and wheel alone. */
export const INPUT_PAUSE_MS = 1000;

// When the user last pressed, clicked or scrolled. Drawing ahead holds the page
// for a moment at a time, so it waits for a pause in what the user is doing.
let lastInput = -Infinity;
if (typeof window !== 'undefined') {
  const note = () => void (lastInput = performance.now());
  for (const type of ['pointerdown', 'keydown', 'wheel']) window.addEventListener(type, note, { capture: true, passive: true });
}

function whenIdle(run: () => void): () => void {
  if (typeof requestIdleCallback === 'function') {
    const id = requestIdleCallback(run, { timeout: 1000 });
    return () => cancelIdleCallback(id);
  }
  const id = setTimeout(run, 0);
  return () => clearTimeout(id);
}

/** How often to look again while other work is under way. */
const BUSY_RECHECK_MS = 250;

/**
 * Runs `run` once the user has paused, nothing else is `busy` and the page is
 * idle; returns its cancel.
 */
export function whenUserPauses(run: () => void, busy: () => boolean = () => false): () => void {
  let cancel = () => {};
  const check = () => {
    const wait = Math.max(lastInput + INPUT_PAUSE_MS - performance.now(), busy() ? BUSY_RECHECK_MS : 0);
    if (wait > 0) {
      const id = setTimeout(check, wait);
      cancel = () => clearTimeout(id);
    } else cancel = whenIdle(run);
  };
  check();
  return () => cancel();
}

/**
 * The values a page draws from. Seen, the live values. Unseen, the values it
 * was last drawn with, brought up to date only once the live ones have been
 * left alone for a while and the user pauses: a page nobody looks at must not
 * add its work to every edit on the page in view. A visit shows the live
 * values at once.
 */
export function useHeldWhileUnseen<T extends readonly unknown[]>(live: T): T {
  const { unseen, busy } = useContext(PageUnseen);
  const [held, setHeld] = useState(live);
  const stale = unseen && live.some((value, i) => !Object.is(value, held[i]));
  useEffect(() => {
    if (!stale) return;
    let cancelIdle = () => {};
    const timer = setTimeout(() => {
      cancelIdle = whenUserPauses(() => startTransition(() => setHeld(live)), busy);
    }, UNSEEN_CATCH_UP_MS);
    return () => {
      clearTimeout(timer);
      cancelIdle();
    };
    // Each value its own dependency: only a change of one starts the wait again.
  }, [stale, busy, ...live]);
  return unseen ? held : live;
}

/**
 * How many of a page's heavy parts to draw: all of them when seen. Unseen, one
 * more each time the user pauses with no save under way after the last was
 * drawn, so that drawing a page ahead of its visit comes in pieces, none of
 * them in the way of what the user is doing.
 */
export function useStagesWhileUnseen(count: number): number {
  const { unseen, busy } = useContext(PageUnseen);
  const [drawn, setDrawn] = useState(0);
  useEffect(() => {
    if (!unseen || drawn >= count) return;
    return whenUserPauses(() => startTransition(() => setDrawn(drawn + 1)), busy);
  }, [unseen, busy, drawn, count]);
  return unseen ? drawn : count;
}
