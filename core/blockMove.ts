// Where a block lands when it is dragged, stretched by its lower edge, or
// nudged from the keyboard: a day, a start and a duration, on a 15-minute grid
// and inside the day's display range.

import { minutesOfTime, shiftDateKey, timeOfMinutes } from './dates';
import type { DateKey, TimeOfDay } from './records';
import type { WeekView } from './weekLayout';

export const MOVE_STEP_MINUTES = 15;
export const MIN_BLOCK_MINUTES = 15;
const DAY_MINUTES = 1440;

export type MoveView = Pick<WeekView, 'keys' | 'calendarStartMinute' | 'calendarEndMinute' | 'calendarDuration'>;

export interface BlockPlace {
  date: DateKey;
  start: TimeOfDay;
  duration: number;
}

const clamp = (value: number, lowest: number, highest: number) => Math.min(Math.max(value, lowest), highest);
const snap = (minute: number) => Math.round(minute / MOVE_STEP_MINUTES) * MOVE_STEP_MINUTES;

/** The exact minute and the day column under a pointer position relative to the grid. */
export function pointerMinute(
  view: MoveView,
  point: { x: number; y: number },
  grid: { width: number; height: number },
): { column: number; minute: number } {
  const x = clamp(point.x, 0, grid.width - 1);
  const y = clamp(point.y, 0, grid.height);
  const column = grid.width > 0 ? clamp(Math.floor((x / grid.width) * 7), 0, 6) : 0;
  const fraction = grid.height > 0 ? y / grid.height : 0;
  return { column, minute: view.calendarStartMinute + fraction * view.calendarDuration };
}

/** Latest start that keeps a block of this length inside the range (the range start when it cannot fit). */
function latestStart(view: MoveView, duration: number): number {
  return Math.max(view.calendarStartMinute, view.calendarEndMinute - duration);
}

/**
 * The place of a block being dragged. `grabMinutes` is how far below the
 * block's start it was pressed, so the block keeps its hold on the pointer;
 * the new start snaps to a quarter hour and the block stays in the range.
 */
export function movedPlace(
  view: MoveView,
  duration: number,
  grabMinutes: number,
  point: { x: number; y: number },
  grid: { width: number; height: number },
): BlockPlace {
  const { column, minute } = pointerMinute(view, point, grid);
  const start = clamp(snap(minute - grabMinutes), view.calendarStartMinute, latestStart(view, duration));
  return { date: view.keys[column]!, start: timeOfMinutes(start), duration };
}

/**
 * The duration of a block stretched by its lower edge: the end follows the
 * pointer on a quarter-hour grid, at least 15 minutes after the start and
 * never past midnight.
 */
export function resizedDuration(
  view: MoveView,
  start: TimeOfDay,
  point: { x: number; y: number },
  grid: { width: number; height: number },
): number {
  const startMinute = minutesOfTime(start);
  const { minute } = pointerMinute(view, point, grid);
  const end = snap(minute);
  return clamp(end - startMinute, MIN_BLOCK_MINUTES, DAY_MINUTES - startMinute);
}

export type NudgeCommand = 'earlier' | 'later' | 'previousDay' | 'nextDay' | 'shorter' | 'longer';

/**
 * A keyboard step: a quarter hour earlier or later (staying within the day),
 * a day either way, or a quarter hour shorter or longer (at least 15 minutes,
 * ending by midnight). Undefined when the step cannot be taken.
 */
export function nudgedPlace(place: BlockPlace, command: NudgeCommand): BlockPlace | undefined {
  const start = minutesOfTime(place.start);
  const { duration } = place;
  let next: BlockPlace;
  switch (command) {
    case 'earlier':
    case 'later': {
      const delta = command === 'earlier' ? -MOVE_STEP_MINUTES : MOVE_STEP_MINUTES;
      const moved = clamp(start + delta, 0, Math.max(0, DAY_MINUTES - Math.min(duration, DAY_MINUTES)));
      next = { ...place, start: timeOfMinutes(moved) };
      break;
    }
    case 'previousDay':
    case 'nextDay':
      next = { ...place, date: shiftDateKey(place.date, command === 'nextDay' ? 1 : -1) };
      break;
    case 'shorter':
    case 'longer': {
      const delta = command === 'shorter' ? -MOVE_STEP_MINUTES : MOVE_STEP_MINUTES;
      next = { ...place, duration: clamp(duration + delta, MIN_BLOCK_MINUTES, Math.max(MIN_BLOCK_MINUTES, DAY_MINUTES - start)) };
      break;
    }
  }
  const same = next.date === place.date && next.start === place.start && next.duration === place.duration;
  return same ? undefined : next;
}

/** Same day, start and length: a drag that ends where it began changes nothing. */
export function samePlace(a: BlockPlace, b: BlockPlace): boolean {
  return a.date === b.date && a.start === b.start && a.duration === b.duration;
}
