// These tests are meant to pass in every time zone; the suite is also run with
// TZ set to zones whose clocks move (Europe/Berlin on 2026-03-29,
// America/New_York, Australia/Lord_Howe with its 30-minute shift).
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  addDays,
  daysBetweenKeys,
  formatWeekRange,
  minutesOfTime,
  parseDateKey,
  shiftDateKey,
  startOfWeek,
  timeOfMinutes,
  timestampToDateKey,
  timestampToTime,
  toDateKey,
  weekDates,
} from './dates';

const MS_PER_DAY = 86_400_000;

/** Date keys around the clock changes of the zones we test in. */
const DST_WEEKS = [
  '2026-03-08', // America/New_York springs forward
  '2026-03-29', // Europe/Berlin springs forward
  '2026-04-05', // Australia/Lord_Howe falls back 30 minutes
  '2026-10-04', // Australia/Lord_Howe springs forward 30 minutes
  '2026-10-25', // Europe/Berlin falls back
  '2026-11-01', // America/New_York falls back
];

const dateKeyArb = fc
  .date({ min: new Date(Date.UTC(1990, 0, 1)), max: new Date(Date.UTC(2060, 11, 31)), noInvalidDate: true })
  .map((d) => d.toISOString().slice(0, 10));

describe('date keys', () => {
  it('round-trips every day of several years through local midnight', () => {
    let key = '2023-12-25';
    for (let i = 0; i < 1461; i += 1) {
      const date = parseDateKey(key);
      expect([date.getHours(), date.getMinutes()]).toEqual([0, 0]);
      expect(toDateKey(date)).toBe(key);
      key = shiftDateKey(key, 1);
    }
    expect(key).toBe('2027-12-25');
  });

  it.each([
    ['2026-01-31', 1, '2026-02-01'],
    ['2024-03-01', -1, '2024-02-29'],
    ['2023-03-01', -1, '2023-02-28'],
    ['2026-12-31', 1, '2027-01-01'],
    ['2026-03-28', 2, '2026-03-30'],
    ['2026-05-04', 0, '2026-05-04'],
    ['2026-05-04', -365, '2025-05-04'],
    ['2000-02-28', 1, '2000-02-29'],
    ['2100-02-28', 1, '2100-03-01'],
  ])('shiftDateKey(%s, %i) is %s', (key, n, expected) => {
    expect(shiftDateKey(key, n)).toBe(expected);
    expect(daysBetweenKeys(key, expected)).toBe(n);
  });

  it('shiftDateKey agrees with local calendar arithmetic', () => {
    fc.assert(
      fc.property(dateKeyArb, fc.integer({ min: -800, max: 800 }), (key, n) => {
        expect(shiftDateKey(key, n)).toBe(toDateKey(addDays(parseDateKey(key), n)));
      }),
    );
  });

  it('daysBetweenKeys equals the rounded difference of local midnights', () => {
    fc.assert(
      fc.property(dateKeyArb, dateKeyArb, (a, b) => {
        const rounded = Math.round((parseDateKey(b).getTime() - parseDateKey(a).getTime()) / MS_PER_DAY);
        expect(daysBetweenKeys(a, b)).toBe(rounded);
      }),
    );
  });
});

describe('addDays', () => {
  it.each(DST_WEEKS)('keeps the local time of day across the clock change near %s', (key) => {
    for (const [hours, minutes] of [
      [0, 30],
      [1, 45],
      [12, 0],
      [23, 59],
    ] as const) {
      const start = parseDateKey(shiftDateKey(key, -3));
      start.setHours(hours, minutes);
      for (const n of [7, -7, 3, 1]) {
        const later = addDays(start, n);
        expect(toDateKey(later)).toBe(shiftDateKey(toDateKey(start), n));
        expect([later.getHours(), later.getMinutes()]).toEqual([hours, minutes]);
      }
    }
  });
});

describe('weeks', () => {
  it.each([
    ['Sunday', new Date(2026, 4, 10, 23, 59), '2026-05-04'],
    ['Monday', new Date(2026, 4, 4, 0, 0), '2026-05-04'],
    ['Monday evening', new Date(2026, 4, 4, 21, 30), '2026-05-04'],
    ['Wednesday', new Date(2026, 4, 6, 9, 0), '2026-05-04'],
    ['Sunday across a year end', new Date(2027, 0, 3, 12, 0), '2026-12-28'],
  ])('startOfWeek of a %s is local midnight of its Monday', (_, date, monday) => {
    const start = startOfWeek(date);
    expect(toDateKey(start)).toBe(monday);
    expect([start.getDay(), start.getHours(), start.getMinutes()]).toEqual([1, 0, 0]);
  });

  it.each(DST_WEEKS)('the week of %s has seven consecutive local midnights, Monday first', (key) => {
    const days = weekDates(parseDateKey(key));
    const keys = days.map(toDateKey);
    expect(new Set(keys).size).toBe(7);
    expect(days[0]!.getDay()).toBe(1);
    keys.forEach((k, i) => expect(k).toBe(shiftDateKey(keys[0]!, i)));
    days.forEach((d) => expect([d.getHours(), d.getMinutes()]).toEqual([0, 0]));
    expect(keys).toContain(key);
  });
});

describe('times of day', () => {
  it.each([
    ['00:00', 0],
    ['09:05', 545],
    ['23:59', 1439],
    ['24:00', 1440],
  ])('minutesOfTime(%s) is %i and back', (time, minutes) => {
    expect(minutesOfTime(time)).toBe(minutes);
    expect(timeOfMinutes(minutes)).toBe(time);
  });

  it.each([
    ['7:30', 450],
    ['07:5', 425],
    [' 1:00', 60],
    ['0a:00', Number.NaN],
    ['12:3x', Number.NaN],
    ['', Number.NaN],
  ])('minutesOfTime reads the odd shape %j as %d', (time, minutes) => {
    expect(minutesOfTime(time)).toBe(minutes);
  });

  it.each([
    [1500, '24:00'],
    [1441, '24:00'],
    [-5, '00:00'],
    [75, '01:15'],
    [600.9, '10:00'],
  ])('timeOfMinutes(%d) is %s', (minutes, time) => {
    expect(timeOfMinutes(minutes)).toBe(time);
  });

  it('converts a timestamp to its local date and time, dropping seconds', () => {
    const cases = [
      new Date(2026, 4, 4, 10, 0, 50),
      new Date(2026, 4, 4, 23, 59, 59, 999),
      new Date(2026, 2, 29, 3, 30, 10),
      new Date(2026, 0, 1, 0, 0, 0),
    ];
    for (const local of cases) {
      const timestamp = local.toISOString();
      expect(timestampToDateKey(timestamp)).toBe(toDateKey(local));
      expect(timestampToTime(timestamp)).toBe(
        `${String(local.getHours()).padStart(2, '0')}:${String(local.getMinutes()).padStart(2, '0')}`,
      );
    }
    expect(timestampToTime(new Date(2026, 4, 4, 10, 0, 50).toISOString())).toBe('10:00');
  });
});

describe('formatWeekRange', () => {
  const week = weekDates(new Date(2026, 4, 6, 12, 0));

  it('formats the first and last day joined by a spaced em dash', () => {
    expect(formatWeekRange(week, 'en')).toBe('May 4 — May 10');
    expect(formatWeekRange(week)).toBe('5月4日 — 5月10日');
    expect(formatWeekRange(week, 'zh-CN')).toBe(formatWeekRange(week));
  });
});
