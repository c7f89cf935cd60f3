import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { minutesOfTime, parseDateKey, shiftDateKey, timeOfMinutes } from './dates';
import { busyMinutes, clippedBusyMinutes, displayRangeOf, isDisplayRangeValid, weekOpenTime } from './openTime';
import type { CalendarDisplay, CalendarEvent } from './records';
import { DEFAULT_CALENDAR_DISPLAY } from './records';
import { hoursOneDecimal, roundHalfUp } from './rounding';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date' | 'start' | 'duration'>): CalendarEvent {
  return { title: fields.id, type: 'rest', note: '', ...fields };
}

const MONDAY = '2026-03-02';
const WEDNESDAY_NOON = new Date(2026, 2, 4, 12);
const DEFAULT = DEFAULT_CALENDAR_DISPLAY;

describe('weekOpenTime', () => {
  const dailyRest = event({ id: 'rest', date: '2026-02-01', start: '07:00', duration: 120, recurrence: { frequency: 'daily' } });
  it.each<[string, CalendarEvent[], CalendarDisplay, number, number]>([
    ['an empty week', [], DEFAULT, 5460, 100],
    ['a daily rest series 07:00–09:00 (one hour a day inside the range)', [dailyRest], DEFAULT, 5040, 92],
    [
      'overlapping commitments counted once',
      [
        event({ id: 'a', date: MONDAY, start: '10:00', duration: 120 }),
        event({ id: 'b', date: MONDAY, start: '11:00', duration: 120 }),
      ],
      DEFAULT,
      5460 - 180,
      97,
    ],
    ['a focus record', [event({ id: 'f', date: MONDAY, start: '10:00', duration: 120, type: 'focus' })], DEFAULT, 5460, 100],
    [
      'a commitment past midnight counts only on its own date',
      [event({ id: 'late', date: '2026-03-03', start: '23:00', duration: 120 })],
      { start: '08:00', end: '24:00' },
      6720 - 60,
      99,
    ],
    [
      'a daily commitment filling a one-hour range',
      [event({ id: 'd', date: '2026-01-01', start: '08:00', duration: 60, type: 'life', recurrence: { frequency: 'daily' } })],
      { start: '08:00', end: '09:00' },
      0,
      0,
    ],
    [
      'commitments of the weeks before and after',
      [
        event({ id: 'before', date: '2026-03-01', start: '10:00', duration: 60 }),
        event({ id: 'sunday-night', date: '2026-03-01', start: '23:00', duration: 600 }),
        event({ id: 'after', date: '2026-03-09', start: '10:00', duration: 60 }),
      ],
      DEFAULT,
      5460,
      100,
    ],
    // 21 of 840 minutes is 2.5 %: an exact half goes up.
    [
      'an exact half of a percent',
      [event({ id: 'h', date: '2026-01-01', start: '08:00', duration: 117, recurrence: { frequency: 'daily' } })],
      { start: '08:00', end: '10:00' },
      21,
      3,
    ],
  ])('%s', (_, events, range, minutes, rate) => {
    expect(weekOpenTime(events, range, WEDNESDAY_NOON)).toEqual({ minutes, rate });
  });

  it('follows the display range', () => {
    const events = [event({ id: 'a', date: MONDAY, start: '07:00', duration: 120 })];
    expect(weekOpenTime(events, { start: '08:00', end: '21:00' }, WEDNESDAY_NOON).minutes).toBe(5460 - 60);
    expect(weekOpenTime(events, { start: '06:00', end: '21:00' }, WEDNESDAY_NOON).minutes).toBe(6300 - 120);
  });

  it('covers the anchor week from Monday to Sunday across a clock change', () => {
    // Europe/Berlin moves its clocks on Sunday 2026-03-29.
    const events = ['2026-03-22', '2026-03-23', '2026-03-29', '2026-03-30'].map((date) =>
      event({ id: date, date, start: '10:00', duration: 60 }),
    );
    expect(weekOpenTime(events, DEFAULT, new Date(2026, 2, 29, 23, 30))).toEqual({ minutes: 5460 - 120, rate: 98 });
  });

  it.each([
    ['an empty range', { start: '10:00', end: '10:00' }],
    ['a reversed range', { start: '12:00', end: '10:00' }],
    ['an unreadable range', { start: 'noon', end: '10:00' }],
  ])('gives 0 open minutes and rate 0 for %s instead of dividing by zero', (_, range) => {
    expect(weekOpenTime([], range, WEDNESDAY_NOON)).toEqual({ minutes: 0, rate: 0 });
  });
});

describe('display range', () => {
  it.each([
    ['08:00', '09:00', true],
    ['08:00', '08:59', false],
    ['22:00', '24:00', true],
    ['10:00', '09:00', false],
    ['00:00', '24:00', true],
    ['xx', '10:00', false],
  ])('%s–%s valid: %s', (start, end, valid) => {
    expect(isDisplayRangeValid({ start, end })).toBe(valid);
  });

  it('views use the stored range, or the default when it is absent or not drawable', () => {
    const stored = { start: '06:30', end: '22:00' };
    expect(displayRangeOf(stored)).toBe(stored);
    expect(displayRangeOf(undefined)).toEqual({ start: '08:00', end: '21:00' });
    expect(displayRangeOf({ start: '10:00', end: '10:30' })).toEqual({ start: '08:00', end: '21:00' });
    expect(displayRangeOf({ start: '10:00', end: '26:00' })).toEqual({ start: '08:00', end: '21:00' });
  });
});

describe('busy minutes', () => {
  it('adds touching intervals and merges chains', () => {
    const at = (id: string, start: string, duration: number, date = MONDAY) => event({ id, date, start, duration });
    expect(busyMinutes([at('a', '09:00', 60), at('b', '10:00', 60)])).toBe(120);
    expect(busyMinutes([at('a', '09:00', 60), at('b', '09:30', 90), at('c', '10:30', 60)])).toBe(150);
    expect(busyMinutes([at('a', '09:00', 60), at('b', '09:00', 60, '2026-03-03')])).toBe(120);
    expect(busyMinutes([at('c', '10:30', 60), at('a', '09:00', 240)])).toBe(240);
  });

  it('clips each event to the range on its own date', () => {
    const late = event({ id: 'late', date: MONDAY, start: '23:00', duration: 120 });
    const early = event({ id: 'early', date: MONDAY, start: '06:00', duration: 180 });
    expect(clippedBusyMinutes([late], 480, 1440)).toBe(60);
    expect(clippedBusyMinutes([late], 0, 60)).toBe(0);
    expect(clippedBusyMinutes([early], 480, 1260)).toBe(60);
    expect(clippedBusyMinutes([early, late], 0, 1440)).toBe(240);
  });

  // Oracle: mark every covered minute of every date and count the marks.
  const DATES = [MONDAY, '2026-03-03', '2026-03-04'];
  const eventsArb = fc.array(
    fc.record({
      date: fc.constantFrom(...DATES),
      startMinute: fc.integer({ min: 0, max: 1439 }),
      duration: fc.integer({ min: 0, max: 600 }),
    }),
    { maxLength: 25 },
  );
  const toEvents = (specs: { date: string; startMinute: number; duration: number }[]) =>
    specs.map((s, i) => event({ id: `e${i}`, date: s.date, start: timeOfMinutes(s.startMinute), duration: s.duration }));

  function bitmapCount(events: CalendarEvent[], from = 0, to = Infinity): number {
    const marked = new Map<string, Set<number>>();
    for (const e of events) {
      const start = minutesOfTime(e.start);
      const set = marked.get(e.date) ?? new Set<number>();
      marked.set(e.date, set);
      for (let m = Math.max(start, from); m < Math.min(start + e.duration, to); m += 1) set.add(m);
    }
    return [...marked.values()].reduce((sum, set) => sum + set.size, 0);
  }

  it('busyMinutes equals the union counted minute by minute', () => {
    fc.assert(
      fc.property(eventsArb, (specs) => {
        const events = toEvents(specs);
        expect(busyMinutes(events)).toBe(bitmapCount(events));
      }),
    );
  });

  it('clippedBusyMinutes equals the union of the clipped minutes', () => {
    fc.assert(
      fc.property(eventsArb, fc.integer({ min: 0, max: 1440 }), fc.integer({ min: 0, max: 1440 }), (specs, a, b) => {
        const events = toEvents(specs);
        const [from, to] = a <= b ? [a, b] : [b, a];
        expect(clippedBusyMinutes(events, from, to)).toBe(bitmapCount(events, from, to));
      }),
    );
  });

  it('open time of a week equals the week total minus the clipped union of its commitments', () => {
    fc.assert(
      fc.property(eventsArb, (specs) => {
        const events = toEvents(specs);
        const { minutes } = weekOpenTime(events, DEFAULT, parseDateKey(shiftDateKey(MONDAY, 3)));
        expect(minutes).toBe(5460 - bitmapCount(events, 480, 1260));
      }),
    );
  });
});

describe('rounding of shown figures', () => {
  it.each([
    [75, '1.3'],
    [3, '0.1'],
    [0, '0.0'],
    [1, '0.0'],
    [9, '0.2'], // 0.15 h: a binary toFixed gives 0.1
    [27, '0.5'],
    [57, '1.0'],
    [600, '10.0'],
    [1257, '21.0'],
  ])('%i minutes show as %s hours', (minutes, text) => {
    expect(hoursOneDecimal(minutes)).toBe(text);
  });

  it.each([
    [2.5, 3],
    [2.4999, 2],
    [27.5, 28],
    [0, 0],
  ])('roundHalfUp(%d) = %d', (value, rounded) => {
    expect(roundHalfUp(value)).toBe(rounded);
  });
});
