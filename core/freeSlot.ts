// Where a commitment made from the keyboard goes: the next half hour of the
// day from which an hour is free of every stored occurrence.

import { minutesOfTime, timeOfMinutes } from './dates';
import type { CalendarEvent, DateKey, TimeOfDay } from './records';
import { expandOccurrences } from './recurrence';

const DAY_MINUTES = 1440;
const STEP = 30;

export function nextFreeHalfHour(events: readonly CalendarEvent[], date: DateKey, nowMinute: number, duration = 60): TimeOfDay {
  const busy = expandOccurrences(events, date, date).map((o) => {
    const start = minutesOfTime(o.start);
    return { start, end: start + o.duration };
  });
  const first = Math.min(Math.ceil(nowMinute / STEP) * STEP, DAY_MINUTES - STEP);
  for (let start = first; start + duration <= DAY_MINUTES; start += STEP) {
    const end = start + duration;
    if (!busy.some((b) => b.start < end && start < b.end)) return timeOfMinutes(start);
  }
  // A full day: the next half hour all the same; the editor shows the overlap.
  return timeOfMinutes(first);
}
