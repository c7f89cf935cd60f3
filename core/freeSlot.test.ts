import { describe, expect, it } from 'vitest';
import { nextFreeHalfHour } from './freeSlot';
import type { CalendarEvent } from './records';

const at = (id: string, date: string, start: string, duration: number, fields: Partial<CalendarEvent> = {}): CalendarEvent => ({
  id,
  date,
  start,
  duration,
  title: id,
  type: 'rest',
  note: '',
  ...fields,
});

describe('nextFreeHalfHour', () => {
  const day = '2026-05-05';
  it.each([
    { name: 'an empty day, on the half hour', events: [], now: 600, start: '10:00' },
    { name: 'an empty day, between half hours', events: [], now: 601, start: '10:30' },
    { name: 'skips a commitment in the way', events: [at('a', day, '10:00', 60)], now: 590, start: '11:00' },
    { name: 'needs a whole free hour', events: [at('a', day, '10:45', 15)], now: 600, start: '11:00' },
    { name: 'an hour that ends where the next begins is free', events: [at('a', day, '11:00', 60)], now: 600, start: '10:00' },
    { name: 'other days do not count', events: [at('a', '2026-05-06', '10:00', 60)], now: 600, start: '10:00' },
    {
      name: 'occurrences of a series count',
      events: [at('s', '2026-04-28', '10:00', 90, { recurrence: { frequency: 'weekly' } })],
      now: 600,
      start: '11:30',
    },
    { name: 'late in the evening, past midnight if it must', events: [], now: 1395, start: '23:30' },
    { name: 'nothing free before midnight', events: [at('a', day, '20:00', 240)], now: 1230, start: '20:30' },
  ])('$name', ({ events, now, start }) => {
    expect(nextFreeHalfHour(events, day, now)).toBe(start);
  });
});
