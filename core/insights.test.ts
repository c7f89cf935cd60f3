// Also run under TZ=Europe/Berlin, America/New_York, Australia/Lord_Howe and
// Asia/Shanghai: period keys come from calendar arithmetic and must not move
// when a clock change falls inside the period.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parseDateKey, shiftDateKey, weekdayOfKey } from './dates';
import { computeInsights, computeShareWeek, INSIGHT_PERIODS, selectDetailRecords, shareDayBars, shareHoursText } from './insights';
import type { InsightPeriod } from './insights';
import { weekOpenTime } from './openTime';
import type { AppData, CalendarEvent, EventType } from './records';
import { defaultAppData } from './records';
import { expandOccurrences } from './recurrence';
import { buildWeekView } from './weekLayout';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '09:00', duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

const MONDAY = '2026-03-02';
const ANCHOR = new Date(2026, 2, 4, 12);

describe('computeInsights periods', () => {
  it('four weeks ending with the anchor week', () => {
    const summary = computeInsights([], new Date(2026, 2, 25, 15), 4, 'en');
    expect([summary.start, summary.end, summary.rangeWeeks]).toEqual(['2026-03-02', '2026-03-29', 4]);
    expect(summary.points.map((p) => p.key)).toEqual(['2026-03-02', '2026-03-09', '2026-03-16', '2026-03-23']);
    expect(summary.rangeLabel).toBe('Mar 2 — Mar 29');
  });

  // Weeks around the clock changes of the zones the suite runs in.
  const anchors = ['2026-03-08', '2026-03-29', '2026-04-05', '2026-10-04', '2026-10-25', '2026-11-01', '2026-01-01'];
  it.each(INSIGHT_PERIODS)('period %i has Monday keys seven days apart around every clock change', (period) => {
    for (const key of anchors) {
      for (const hour of [0, 2, 3, 23]) {
        const anchor = parseDateKey(key);
        anchor.setHours(hour, 30);
        const summary = computeInsights([], anchor, period, 'en');
        expect(weekdayOfKey(summary.start)).toBe(1);
        expect(summary.end).toBe(shiftDateKey(summary.start, 7 * period - 1));
        expect(summary.end >= key && shiftDateKey(summary.end, -6) <= key).toBe(true);
        const step = period === 1 ? 1 : 7;
        expect(summary.points.map((p) => p.key)).toEqual(
          Array.from({ length: period === 1 ? 7 : period }, (_, i) => shiftDateKey(summary.start, step * i)),
        );
      }
    }
  });

  it('labels day points and week points in English and Chinese', () => {
    const day = computeInsights([], ANCHOR, 1, 'en').points[0]!;
    expect([day.label, day.rangeLabel]).toEqual(['Mon', 'Mon, Mar 2']);
    const week = computeInsights([], ANCHOR, 4, 'en').points[3]!;
    expect([week.key, week.label, week.rangeLabel]).toEqual([MONDAY, '3/2', 'Mar 2 — Mar 8']);

    const zhDay = computeInsights([], ANCHOR, 1, 'zh-CN').points[0]!;
    expect(zhDay.label).toBe('周一');
    expect(zhDay.rangeLabel).toContain('3月2日');
    expect(computeInsights([], ANCHOR, 1).rangeLabel).toBe('3月2日 — 3月8日');
  });
});

describe('computeInsights figures', () => {
  it('a daily rest series of an hour over one week', () => {
    const daily = event({ id: 'r', date: '2026-01-01', recurrence: { frequency: 'daily' } });
    const summary = computeInsights([daily], ANCHOR, 1, 'en');
    expect([summary.lifeMinutes, summary.lifeCount]).toEqual([420, 7]);
    expect(summary.categories.map((c) => [c.category, c.percentage, c.hours])).toEqual([
      ['rest', 100, 7],
      ['health', 0, 0],
      ['life', 0, 0],
    ]);
    expect(summary.points.every((p) => p.lifeMinutes === 60 && p.lifeCount === 1)).toBe(true);
  });

  it('counts overlapping commitments in full and a focus record past midnight on its start date', () => {
    const events = [
      event({ id: 'a', date: MONDAY }),
      event({ id: 'b', date: MONDAY, start: '09:30', type: 'life' }),
      event({ id: 'night', date: '2026-03-03', start: '23:30', duration: 90, type: 'focus' }),
    ];
    const summary = computeInsights(events, ANCHOR, 1, 'en');
    expect(summary.lifeMinutes).toBe(120);
    expect(summary.points.map((p) => p.focusMinutes)).toEqual([0, 90, 0, 0, 0, 0, 0]);
  });

  it.each<[string, [EventType, number][], Partial<Record<string, number>>]>([
    ['ten minutes of each category', [['rest', 10], ['health', 10], ['life', 10]], { rest: 33, health: 33, life: 33 }],
    ['focus of 25 and 30 minutes', [['focus', 25], ['focus', 30]], { focusAverage: 28 }],
    ['an exact half of a percent', [['rest', 1], ['health', 7]], { rest: 13, health: 88, life: 0 }],
    ['no records', [], { rest: 0, health: 0, life: 0, focusAverage: 0 }],
  ])('%s', (_, records, expected) => {
    const events = records.map(([type, duration], i) => event({ id: `e${i}`, date: MONDAY, type, duration }));
    const summary = computeInsights(events, ANCHOR, 1, 'en');
    const figures: Record<string, number> = { focusAverage: summary.focusAverage };
    for (const c of summary.categories) figures[c.category] = c.percentage;
    expect(figures).toMatchObject(expected);
  });

  it('keeps zero points when there is nothing to count', () => {
    for (const period of INSIGHT_PERIODS) {
      const summary = computeInsights([], ANCHOR, period, 'en');
      expect(summary.points).toHaveLength(period === 1 ? 7 : period);
      expect(summary.points.every((p) => p.focusMinutes + p.focusCount + p.lifeMinutes + p.lifeCount === 0)).toBe(true);
      expect([summary.focusMinutes, summary.focusCount, summary.lifeMinutes, summary.lifeCount]).toEqual([0, 0, 0, 0]);
    }
  });

  const eventsArb = fc.array(
    fc.record({
      day: fc.integer({ min: -100, max: 20 }),
      type: fc.constantFrom<EventType>('rest', 'health', 'life', 'focus'),
      duration: fc.integer({ min: 1, max: 600 }),
      frequency: fc.constantFrom(undefined, 'daily', 'weekly', 'monthly'),
    }),
    { maxLength: 20 },
  );

  it('totals, points and categories add up to the sums over the period events', () => {
    fc.assert(
      fc.property(eventsArb, fc.constantFrom(...INSIGHT_PERIODS), (specs, period: InsightPeriod) => {
        const events = specs.map((s, i) =>
          event({
            id: `e${i}`,
            date: shiftDateKey(MONDAY, s.day),
            type: s.type,
            duration: s.duration,
            ...(s.frequency === undefined ? {} : { recurrence: { frequency: s.frequency } }),
          }),
        );
        const summary = computeInsights(events, ANCHOR, period, 'en');
        const focus = summary.events.filter((o) => o.type === 'focus');
        const life = summary.events.filter((o) => o.type !== 'focus');
        const sum = (list: { duration: number }[]) => list.reduce((total, o) => total + o.duration, 0);

        expect(summary.events.every((o) => o.date >= summary.start && o.date <= summary.end)).toBe(true);
        expect([summary.focusMinutes, summary.focusCount]).toEqual([sum(focus), focus.length]);
        expect([summary.lifeMinutes, summary.lifeCount]).toEqual([sum(life), life.length]);
        const pointSums = summary.points.reduce(
          (t, p) => [t[0]! + p.focusMinutes, t[1]! + p.focusCount, t[2]! + p.lifeMinutes, t[3]! + p.lifeCount],
          [0, 0, 0, 0],
        );
        expect(pointSums).toEqual([summary.focusMinutes, summary.focusCount, summary.lifeMinutes, summary.lifeCount]);
        for (const c of summary.categories) {
          const ofType = life.filter((o) => o.type === c.category);
          expect([c.minutes, c.count]).toEqual([sum(ofType), ofType.length]);
        }
        // Every point's records are exactly its detail selection.
        for (const p of summary.points) {
          const records = selectDetailRecords(summary, { kind: 'period', key: p.key });
          expect(records.length).toBe(p.focusCount + p.lifeCount);
        }
      }),
    );
  });
});

describe('computeInsights on the same events array, asked again', () => {
  const specArb = fc.record({
    day: fc.integer({ min: -200, max: 60 }),
    start: fc.constantFrom('07:00', '09:00', '09:00', '23:30'),
    type: fc.constantFrom<EventType>('rest', 'health', 'life', 'focus'),
    duration: fc.integer({ min: 1, max: 600 }),
    frequency: fc.constantFrom(undefined, 'daily', 'weekly', 'monthly'),
    excludedDay: fc.option(fc.integer({ min: 0, max: 90 }), { nil: undefined }),
    endsAfter: fc.option(fc.integer({ min: 1, max: 120 }), { nil: undefined }),
  });
  const toEvents = (specs: { day: number; start: string; type: EventType; duration: number; frequency?: 'daily' | 'weekly' | 'monthly'; excludedDay?: number; endsAfter?: number }[]) =>
    specs.map((s, i) => {
      const date = shiftDateKey(MONDAY, s.day);
      return event({
        id: `e${i % 7}-${i}`,
        date,
        start: s.start,
        type: s.type,
        duration: s.duration,
        ...(s.frequency === undefined
          ? {}
          : {
              recurrence: {
                frequency: s.frequency,
                ...(s.excludedDay === undefined ? {} : { excludedDates: [shiftDateKey(date, s.excludedDay)] }),
                ...(s.endsAfter === undefined ? {} : { endsBefore: shiftDateKey(date, s.endsAfter) }),
              },
            }),
      });
    });

  // Weeks kept from earlier calls must give exactly what a fresh expansion of
  // the period gives, whatever order the periods and anchors are visited in.
  it('gives the occurrences of a fresh expansion for every period and anchor', () => {
    fc.assert(
      fc.property(
        fc.array(specArb, { maxLength: 25 }),
        fc.array(fc.record({ shift: fc.integer({ min: -30, max: 10 }), period: fc.constantFrom(...INSIGHT_PERIODS) }), {
          minLength: 1,
          maxLength: 6,
        }),
        (specs, visits) => {
          const events = toEvents(specs);
          for (const { shift, period } of visits) {
            const anchor = new Date(2026, 2, 4 + 7 * shift, 12);
            const summary = computeInsights(events, anchor, period, 'en');
            expect(summary.events).toEqual(expandOccurrences(events, summary.start, summary.end));
          }
        },
      ),
    );
  });

  it('counts a change, which comes as a new array', () => {
    const events = [event({ id: 'a', date: MONDAY, duration: 30 })];
    expect(computeInsights(events, ANCHOR, 4, 'en').lifeMinutes).toBe(30);
    const changed = [...events, event({ id: 'b', date: shiftDateKey(MONDAY, -7), duration: 45, type: 'focus' })];
    const summary = computeInsights(changed, ANCHOR, 4, 'en');
    expect([summary.lifeMinutes, summary.focusMinutes, summary.events.length]).toEqual([30, 45, 2]);
    expect(computeInsights(events, ANCHOR, 4, 'en').events.map((o) => o.id)).toEqual(['a']);
  });
});

describe('selectDetailRecords', () => {
  const events = [
    event({ id: 'b', date: '2026-03-10', start: '08:00' }),
    event({ id: 'a', date: '2026-03-10', start: '08:00' }),
    event({ id: 'f', date: '2026-03-09', start: '12:00', type: 'focus' }),
    event({ id: 'early', date: '2026-03-09', start: '07:00', type: 'health' }),
    event({ id: 'old', date: '2026-02-20', start: '07:00' }),
    event({ id: 'next', date: '2026-03-16', start: '07:00' }),
  ];
  const summary = computeInsights(events, new Date(2026, 2, 25), 4, 'en');

  it('lists one week of a multi-week period and one category of the whole period, sorted', () => {
    expect(ids(selectDetailRecords(summary, { kind: 'period', key: '2026-03-09' }))).toEqual(['early', 'f', 'a', 'b']);
    expect(ids(selectDetailRecords(summary, { kind: 'category', category: 'rest' }))).toEqual(['a', 'b', 'next']);
    expect(ids(selectDetailRecords(summary, { kind: 'all' }))).toEqual(['early', 'f', 'a', 'b', 'next']);
  });

  it('lists one day of a one-week period', () => {
    const week = computeInsights(events, new Date(2026, 2, 11), 1, 'en');
    expect(ids(selectDetailRecords(week, { kind: 'period', key: '2026-03-10' }))).toEqual(['a', 'b']);
  });

  it('returns a new list', () => {
    const all = selectDetailRecords(summary, { kind: 'all' });
    all.pop();
    expect(summary.events).toHaveLength(5);
  });
});

const ids = (list: { id: string }[]) => list.map((o) => o.id);

describe('computeShareWeek', () => {
  function appData(fields: Partial<AppData>): AppData {
    return { ...defaultAppData('Ana'), ...fields };
  }

  it('sums the week by day and category, with open time as on the week page', () => {
    const events = [
      event({ id: 'r', date: MONDAY, duration: 90 }),
      event({ id: 'h', date: MONDAY, start: '09:30', type: 'health', duration: 30 }),
      event({ id: 'f', date: '2026-03-08', type: 'focus', duration: 45 }),
      event({ id: 'l', date: '2026-03-05', type: 'life', start: '06:00', duration: 180 }),
      event({ id: 'other-week', date: '2026-03-09', type: 'focus' }),
    ];
    const data = appData({ events, calendarDisplay: { start: '07:00', end: '22:00' } });
    const share = computeShareWeek(data, ANCHOR, 'en', new Date(2026, 3, 1));
    expect(share).toMatchObject({
      start: MONDAY,
      end: '2026-03-08',
      rangeLabel: 'Mar 2 — Mar 8',
      isCurrentWeek: false,
      focusMinutes: 45,
      focusCount: 1,
      categories: [
        { category: 'rest', minutes: 90 },
        { category: 'health', minutes: 30 },
        { category: 'life', minutes: 180 },
      ],
      hasRecordedContent: true,
    });
    expect(share.days.map((d) => [d.focusMinutes, d.lifeMinutes])).toEqual([[0, 120], [0, 0], [0, 0], [0, 180], [0, 0], [0, 0], [45, 0]]);
    expect({ minutes: share.whitespaceMinutes, rate: share.whitespaceRate }).toEqual(
      weekOpenTime(events, data.calendarDisplay, ANCHOR),
    );
    expect(share.whitespaceMinutes).toBe(6300 - 90 - 120);
    expect(share).not.toHaveProperty('cutoffDate');
    expect(share).not.toHaveProperty('priorityStatus');
  });

  it('a week with only a priority has recorded content and no focus', () => {
    const priorities = [{ weekStart: MONDAY, title: 'Rest', completed: true }];
    const share = computeShareWeek(appData({ priorities }), ANCHOR, 'en', new Date(2026, 2, 6, 9));
    expect(share).toMatchObject({ hasRecordedContent: true, focusCount: 0, priorityStatus: 'completed', isCurrentWeek: true, cutoffDate: '2026-03-06' });
    const open = computeShareWeek(appData({ priorities: [{ ...priorities[0]!, completed: false }] }), ANCHOR, 'en', ANCHOR);
    expect(open.priorityStatus).toBe('progress');
    expect(computeShareWeek(appData({}), ANCHOR, 'en', ANCHOR).hasRecordedContent).toBe(false);
  });

  it('uses the default range when the stored one cannot be drawn', () => {
    const share = computeShareWeek(appData({ calendarDisplay: { start: '10:00', end: '09:00' } }), ANCHOR, 'zh-CN', ANCHOR);
    expect([share.whitespaceMinutes, share.whitespaceRate]).toEqual([5460, 100]);
    expect(share.rangeLabel).toBe('3月2日 — 3月8日');
  });
});

describe('share card bars and hours', () => {
  const day = (focusMinutes: number, lifeMinutes: number, i = 0) => ({ key: shiftDateKey(MONDAY, i), focusMinutes, lifeMinutes });

  it('scales to at least 60 minutes and keeps small bars visible', () => {
    const [half] = shareDayBars([day(10, 20), day(0, 0, 1)]);
    expect(half!.focusPercent + half!.lifePercent).toBeCloseTo(50);
    const bars = shareDayBars([day(1, 0), day(0, 600, 1), day(0, 0, 2)]);
    expect(bars.map((b) => [b.focusPercent, b.lifePercent])).toEqual([[5, 0], [0, 100], [0, 0]]);
  });

  it('never stacks past the top of the track', () => {
    const [busiest] = shareDayBars([day(1, 600), day(30, 30, 1)]);
    expect(busiest!.focusPercent).toBe(5);
    expect(busiest!.focusPercent + busiest!.lifePercent).toBeCloseTo(100);
  });

  it.each([
    [210, 'en', '3.5'],
    [120, 'en', '2'],
    [75, 'en', '1.3'],
    [9, 'en', '0.2'],
    [0, 'en', '0'],
    [60_000, 'en', '1,000'],
    [75, 'zh-CN', '1.3'],
  ])('%i minutes print as %s hours (%s)', (minutes, language, text) => {
    expect(shareHoursText(minutes, language)).toBe(text);
  });
});

describe('one order of occurrences', () => {
  // Code-unit order would put "B" before "a"; the week and the lists agree on the locale-aware one.
  const sameSlot = ['b-walk', 'B-tea', 'a-nap', 'A-bath'].map((id) => event({ id, date: '2026-03-04', start: '12:00', type: 'rest' }));
  const appData: AppData = { ...defaultAppData('Ada'), events: sameSlot };

  it('the insights details list mixed-case ids as the week page does', () => {
    const summary = computeInsights(sameSlot, ANCHOR, 1, 'en');
    const details = selectDetailRecords(summary, { kind: 'all' }).map((o) => o.id);
    const week = buildWeekView(appData, ANCHOR, '', ANCHOR);
    const weekOrder = week.visibleEventGroups.flatMap((group) => group.events.map((o) => o.id));
    const expanded = expandOccurrences(sameSlot, MONDAY, shiftDateKey(MONDAY, 6)).map((o) => o.id);
    expect(weekOrder).toEqual(expanded);
    expect(details).toEqual(expanded);
    expect(details.indexOf('a-nap')).toBeLessThan(details.indexOf('B-tea'));
    expect(details.indexOf('A-bath')).toBeLessThan(details.indexOf('b-walk'));
  });
});
