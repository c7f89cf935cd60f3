import { useLayoutEffect, type RefObject } from 'react';
import { currentTimeLine, minuteTop, type WeekView } from '@core/weekLayout';

/** Share of the panel's height left above the current time. */
const ABOVE_NOW = 1 / 3;

// On opening the week and on each new anchor, the panel scrolls so that the
// current time is in view (a third from the top), or on other weeks the
// display range's start.
export function useScrollToNow(panel: RefObject<HTMLElement | null>, view: WeekView, now: Date, scrollKey: number | undefined) {
  useLayoutEffect(() => {
    const element = panel.current;
    if (!element) return;
    const line = currentTimeLine(view, now);
    // Other weeks need no measuring: reading the layout here would force it
    // in the middle of the week change.
    if (!line) {
      element.scrollTop = 0;
      return;
    }
    const grid = element.querySelector<HTMLElement>('.week-grid');
    const gridTop = grid ? grid.getBoundingClientRect().top - element.getBoundingClientRect().top + element.scrollTop : 0;
    element.scrollTop = Math.max(0, gridTop + minuteTop(view, line.minute) - element.clientHeight * ABOVE_NOW);
    // Only a new opening or anchor scrolls; the minute clock must not pull the panel back.
  }, [scrollKey, view.weekStartKey]);
}
