// Expansion cost for a heavy user: ten years of data, 1,000 series events and
// 50,000 one-off events. Run with `npx vitest bench --run core`.
import { bench, describe } from 'vitest';
import { shiftDateKey } from './dates';
import type { CalendarEvent, RecurrenceRule } from './records';
import { expandOccurrences } from './recurrence';

function heavyUser(): CalendarEvent[] {
  let seed = 42;
  const random = () => {
    seed = (seed * 1_103_515_245 + 12_345) % 2 ** 31;
    return seed / 2 ** 31;
  };
  const pick = <T>(values: readonly T[]) => values[Math.floor(random() * values.length)]!;
  const first = '2016-06-01';
  const day = () => shiftDateKey(first, Math.floor(random() * 3650));
  const start = () => `${String(6 + Math.floor(random() * 14)).padStart(2, '0')}:${pick(['00', '15', '30', '45'])}`;
  const events: CalendarEvent[] = [];
  for (let i = 0; i < 1_000; i += 1) {
    const date = day();
    const recurrence: RecurrenceRule = { frequency: pick(['daily', 'weekly', 'weekly', 'monthly'] as const) };
    if (recurrence.frequency === 'monthly') recurrence.monthEndFallback = random() < 0.5;
    recurrence.excludedDates = Array.from({ length: Math.floor(random() * 12) }, () => shiftDateKey(date, Math.floor(random() * 400)));
    if (random() < 0.5) recurrence.endsBefore = shiftDateKey(date, Math.floor(random() * 2000));
    events.push({ id: crypto.randomUUID(), date, start: start(), duration: 60, title: `Series ${i}`, type: 'life', note: '', recurrence });
  }
  for (let i = 0; i < 50_000; i += 1) {
    const type = pick(['rest', 'health', 'life', 'focus'] as const);
    events.push({ id: crypto.randomUUID(), date: day(), start: start(), duration: 45, title: `Event ${i}`, type, note: '' });
  }
  return events;
}

// Stored data arrives through JSON.parse, whose objects V8 treats differently
// from literals, so measure on parsed records.
const events: CalendarEvent[] = JSON.parse(JSON.stringify(heavyUser()));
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
