// Expansion cost for a heavy user: ten years of data, 1,000 series events and
// 50,000 one-off events. Run with `npx vitest bench --run core`.
import { bench, describe } from 'vitest';
import { shiftDateKey } from './dates';
import type { CalendarEvent } from './records';
import { expandOccurrences } from './recurrence';
import { heavyUser } from './sampleData';

// Stored data arrives through JSON.parse, whose objects V8 treats differently
// from literals, so measure on parsed records.
const events: CalendarEvent[] = JSON.parse(JSON.stringify(heavyUser().events));
const options = { time: 3000, warmupTime: 1000 };
const monday = '2026-05-04';

describe('expandOccurrences, heavy user', () => {
  bench('12 weeks', () => {
    expandOccurrences(events, shiftDateKey(monday, -77), shiftDateKey(monday, 6));
  }, options);

  bench('1 week', () => {
    expandOccurrences(events, monday, shiftDateKey(monday, 6));
  }, options);
});
