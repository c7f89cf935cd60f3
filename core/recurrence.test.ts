import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { addDays, parseDateKey, shiftDateKey, toDateKey } from './dates';
import type { AppData, CalendarEvent, Occurrence, RecurrenceRule } from './records';
import { defaultAppData } from './records';
import { eventEndMinute, eventsOverlap, expandOccurrences, matchesRecurrence, occurrencesOfWeeks, toOccurrence } from './recurrence';
import type { ScheduleAction } from './reducer';
import { reduceAppData } from './reducer';
import { RECURRENCE_SCOPES } from './seriesEdits';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '09:00', duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

function series(id: string, date: string, recurrence: RecurrenceRule, fields: Partial<CalendarEvent> = {}): CalendarEvent {
  return event({ id, date, recurrence, ...fields });
}

const dates = (occurrences: Occurrence[]) => occurrences.map((o) => o.date);

/** Random rules whose exclusions and end come from `day`. */
function recurrenceRule(day: fc.Arbitrary<string>, maxExcluded: number): fc.Arbitrary<RecurrenceRule> {
  return fc.record(
    {
      frequency: fc.constantFrom('daily', 'weekly', 'monthly'),
      monthEndFallback: fc.boolean(),
      excludedDates: fc.array(day, { maxLength: maxExcluded }),
      endsBefore: day,
    },
    { requiredKeys: ['frequency'] },
  );
}

describe('matchesRecurrence and monthly series', () => {
  const jan31 = series('s', '2025-01-31', { frequency: 'monthly' });
  const jan31Fallback = series('s', '2025-01-31', { frequency: 'monthly', monthEndFallback: true });

  it('a monthly series on the 31st skips shorter months without fallback', () => {
    expect(dates(expandOccurrences([jan31], '2025-01-01', '2025-12-31'))).toEqual([
      '2025-01-31',
      '2025-03-31',
      '2025-05-31',
      '2025-07-31',
      '2025-08-31',
      '2025-10-31',
      '2025-12-31',
    ]);
  });

  it('with fallback it takes the last day of shorter months', () => {
    expect(dates(expandOccurrences([jan31Fallback], '2025-01-01', '2025-12-31'))).toEqual([
      '2025-01-31',
      '2025-02-28',
      '2025-03-31',
      '2025-04-30',
      '2025-05-31',
      '2025-06-30',
      '2025-07-31',
      '2025-08-31',
      '2025-09-30',
      '2025-10-31',
      '2025-11-30',
      '2025-12-31',
    ]);
    expect(matchesRecurrence(jan31Fallback, '2024-02-29')).toBe(true);
    expect(matchesRecurrence(jan31Fallback, '2024-02-28')).toBe(false);
  });

  it.each([
    ['2025-02-28', true],
    ['2024-02-28', false],
    ['2024-02-29', true],
    ['2025-03-29', true],
    ['2025-03-31', false],
  ])('a series on the 29th with fallback matches %s: %s', (date, expected) => {
    const s = series('s', '2024-01-29', { frequency: 'monthly', monthEndFallback: true });
    expect(matchesRecurrence(s, date)).toBe(expected);
  });

  it('a weekly series on a Wednesday occurs on Wednesdays from its date on', () => {
    const wednesday = series('w', '2026-05-06', { frequency: 'weekly' });
    const found = expandOccurrences([wednesday], '2026-04-01', '2026-06-30');
    expect(dates(found)).toEqual(['2026-05-06', '2026-05-13', '2026-05-20', '2026-05-27', '2026-06-03', '2026-06-10', '2026-06-17', '2026-06-24']);
    expect(matchesRecurrence(wednesday, new Date(2026, 4, 7, 12))).toBe(false);
    expect(matchesRecurrence(wednesday, new Date(2026, 4, 13, 23, 59))).toBe(true);
  });

  it('an event without a rule never matches', () => {
    expect(matchesRecurrence(event({ id: 'a', date: '2026-05-04' }), '2026-05-04')).toBe(false);
  });
});

describe('expandOccurrences', () => {
  it('names generated occurrences by series id and date and keeps the series fields', () => {
    const s = series('s', '2026-05-04', { frequency: 'daily' }, { title: 'Walk', projectId: 'p', note: 'n' });
    const [first, second] = expandOccurrences([s], '2026-05-04', '2026-05-05');
    expect(first).toEqual({ ...s, id: 's@2026-05-04', sourceId: 's', occurrenceDate: '2026-05-04', isRecurring: true });
    expect(second).toMatchObject({ id: 's@2026-05-05', date: '2026-05-05', title: 'Walk', recurrence: s.recurrence });
  });

  it('ends before endsBefore and yields nothing when it equals the series date', () => {
    const ending = series('s', '2026-05-04', { frequency: 'daily', endsBefore: '2026-05-07' });
    expect(dates(expandOccurrences([ending], '2026-05-01', '2026-05-31'))).toEqual(['2026-05-04', '2026-05-05', '2026-05-06']);
    const empty = series('s', '2026-05-04', { frequency: 'daily', endsBefore: '2026-05-04' });
    expect(expandOccurrences([empty], '2026-05-01', '2026-05-31')).toEqual([]);
  });

  it('shows a moved detached occurrence only on its own date, in place of the excluded slot', () => {
    const s = series('s', '2026-05-04', { frequency: 'daily', excludedDates: ['2026-05-05'] });
    const moved = event({ id: 'd', date: '2026-05-07', start: '07:00', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-05' });
    const found = expandOccurrences([s, moved], '2026-05-05', '2026-05-07');
    expect(found.map((o) => [o.id, o.sourceId, o.occurrenceDate, o.isRecurring])).toEqual([
      ['s@2026-05-06', 's', '2026-05-06', true],
      ['d', 's', '2026-05-05', false],
      ['s@2026-05-07', 's', '2026-05-07', true],
    ]);
  });

  it('skips an event that carries both a rule and a series link', () => {
    const broken = series('b', '2026-05-04', { frequency: 'daily' }, { recurrenceSourceId: 's' });
    expect(expandOccurrences([broken], '2026-05-01', '2026-05-31')).toEqual([]);
  });

  it('sorts by date, start, then id', () => {
    const events = [
      event({ id: 'b', date: '2026-05-05', start: '09:00' }),
      event({ id: 'a', date: '2026-05-05', start: '09:00' }),
      event({ id: 'c', date: '2026-05-05', start: '08:00' }),
      event({ id: 'z', date: '2026-05-04', start: '23:00' }),
    ];
    expect(expandOccurrences(events, '2026-05-04', '2026-05-05').map((o) => o.id)).toEqual(['z', 'c', 'a', 'b']);
  });

  it('includes both ends and yields nothing for a reversed range', () => {
    const events = [event({ id: 'a', date: '2026-05-04' }), event({ id: 'b', date: '2026-05-10' })];
    expect(expandOccurrences(events, '2026-05-04', '2026-05-10').map((o) => o.id)).toEqual(['a', 'b']);
    expect(expandOccurrences([...events, series('s', '2026-05-01', { frequency: 'daily' })], '2026-05-10', '2026-05-04')).toEqual([]);
  });

  it('copies unknown members as they are, even one named __proto__', () => {
    const stored: CalendarEvent = JSON.parse(
      '{"id":"a","date":"2026-05-04","start":"09:00","duration":60,"title":"a","type":"rest","note":"","mood":"calm","__proto__":{"sourceId":"x"}}',
    );
    const [occurrence] = expandOccurrences([stored], '2026-05-04', '2026-05-04');
    expect(Object.getPrototypeOf(occurrence)).toBe(Object.prototype);
    expect(JSON.parse(JSON.stringify(occurrence))).toEqual(JSON.parse(JSON.stringify({ ...stored, sourceId: 'a', occurrenceDate: '2026-05-04', isRecurring: false })));
    expect(Object.hasOwn(occurrence!, '__proto__')).toBe(true);
  });

  it('does not loop or throw on unreadable date keys', () => {
    const odd = series('s', 'someday', { frequency: 'weekly' });
    expect(() => expandOccurrences([odd], '2026-05-04', '2026-05-10')).not.toThrow();
    expect(expandOccurrences([odd], 'x', 'y')).toEqual([]);
  });
});

describe('toOccurrence', () => {
  it.each([
    ['series', series('s', '2026-05-04', { frequency: 'weekly' }), { id: 's@2026-05-04', sourceId: 's', occurrenceDate: '2026-05-04', isRecurring: true }],
    ['one-off', event({ id: 'a', date: '2026-05-04' }), { id: 'a', sourceId: 'a', occurrenceDate: '2026-05-04', isRecurring: false }],
    [
      'detached',
      event({ id: 'd', date: '2026-05-06', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-05' }),
      { id: 'd', sourceId: 's', occurrenceDate: '2026-05-05', isRecurring: false },
    ],
  ])('gives the view of a %s event', (_, stored, expected) => {
    expect(toOccurrence(stored)).toMatchObject(expected);
  });
});

describe('intervals', () => {
  const at = (date: string, start: string, duration: number) => ({ date, start, duration });

  it('computes the end minute past midnight', () => {
    expect(eventEndMinute(at('2026-05-04', '23:30', 60))).toBe(1470);
  });

  it.each([
    [at('2026-05-04', '09:00', 60), at('2026-05-04', '09:30', 60), true],
    [at('2026-05-04', '09:00', 60), at('2026-05-04', '10:00', 60), false],
    [at('2026-05-04', '09:00', 60), at('2026-05-05', '09:00', 60), false],
    [at('2026-05-04', '09:00', 180), at('2026-05-04', '10:00', 15), true],
    [at('2026-05-04', '10:00', 0), at('2026-05-04', '09:00', 120), true],
  ])('eventsOverlap(%o, %o) is %s', (a, b, expected) => {
    expect(eventsOverlap(a, b)).toBe(expected);
    expect(eventsOverlap(b, a)).toBe(expected);
  });
});

// A brute-force oracle built on local Date values rather than key arithmetic.
function oracle(events: CalendarEvent[], from: string, to: string): Array<[string, string, string, string]> {
  const out: Occurrence[] = [];
  for (const e of events) {
    if (!e.recurrence && e.date >= from && e.date <= to) out.push(toOccurrence(e));
  }
  for (const s of events) {
    const rule = s.recurrence;
    if (!rule || s.recurrenceSourceId !== undefined) continue;
    const first = parseDateKey(s.date);
    for (let day = parseDateKey(from); toDateKey(day) <= to; day = addDays(day, 1)) {
      const key = toDateKey(day);
      if (key < s.date || (rule.endsBefore !== undefined && key >= rule.endsBefore)) continue;
      if (rule.excludedDates?.includes(key)) continue;
      const lastOfMonth = new Date(day.getFullYear(), day.getMonth() + 1, 0).getDate();
      const matches =
        rule.frequency === 'daily' ||
        (rule.frequency === 'weekly' && day.getDay() === first.getDay()) ||
        (rule.frequency === 'monthly' &&
          (day.getDate() === first.getDate() ||
            (rule.monthEndFallback === true && first.getDate() > lastOfMonth && day.getDate() === lastOfMonth)));
      if (matches) out.push({ ...s, id: `${s.id}@${key}`, date: key, sourceId: s.id, occurrenceDate: key, isRecurring: true });
    }
  }
  out.sort((a, b) => (a.date !== b.date ? (a.date < b.date ? -1 : 1) : a.start !== b.start ? (a.start < b.start ? -1 : 1) : a.id.localeCompare(b.id)));
  return out.map((o) => [o.id, o.date, o.sourceId, o.occurrenceDate]);
}

describe('expandOccurrences against a day-by-day oracle', () => {
  // A window of about fourteen months around a leap day keeps series, ranges,
  // exclusions and ends close enough to meet often.
  const base = parseDateKey('2023-12-01');
  const dayKey = fc.integer({ min: 0, max: 430 }).map((n) => toDateKey(addDays(base, n)));
  const start = fc.constantFrom('08:00', '09:00', '09:30');
  const ruleArb = recurrenceRule(dayKey, 40);
  const eventArb: fc.Arbitrary<CalendarEvent> = fc.oneof(
    fc.record({ id: fc.string({ minLength: 1, maxLength: 3 }), date: dayKey, start }).map((f) => event(f)),
    fc
      .record({ id: fc.string({ minLength: 1, maxLength: 3 }), date: dayKey, start, recurrence: ruleArb })
      .map(({ recurrence, ...f }) => series(f.id, f.date, recurrence, f)),
    fc
      .record({ id: fc.string({ minLength: 1, maxLength: 3 }), date: dayKey, start, source: fc.string({ maxLength: 3 }), original: dayKey })
      .map(({ source, original, ...f }) => event({ ...f, recurrenceSourceId: source, recurrenceOriginalDate: original })),
    fc
      .record({ id: fc.string({ minLength: 1, maxLength: 3 }), date: dayKey, start, recurrence: ruleArb })
      .map(({ recurrence, ...f }) => series(f.id, f.date, recurrence, { ...f, recurrenceSourceId: 'x' })),
  );

  it('yields exactly the occurrences the oracle finds, in the same order', () => {
    fc.assert(
      fc.property(fc.array(eventArb, { maxLength: 12 }), dayKey, fc.integer({ min: -3, max: 120 }), (events, from, length) => {
        const to = toDateKey(addDays(parseDateKey(from), length));
        const found = expandOccurrences(events, from, to).map((o) => [o.id, o.date, o.sourceId, o.occurrenceDate]);
        expect(found).toEqual(oracle(events, from, to));
      }),
      { numRuns: 400 },
    );
  });
});

// The kept weeks of occurrencesOfWeeks against a from-scratch expansion: a
// random schedule goes through random series edits, creations and deletions
// (each a new events array, as the reducer makes them), and after every step
// random runs of weeks are asked for, overlapping what is already kept.

// Mondays of about a year around a leap day; series start within it.
const FIRST_MONDAY = '2023-12-04';
const monday = fc.integer({ min: 0, max: 56 }).map((n) => shiftDateKey(FIRST_MONDAY, 7 * n));
const cacheDay = fc.integer({ min: 0, max: 400 }).map((n) => toDateKey(addDays(parseDateKey(FIRST_MONDAY), n)));
const cacheStart = fc.constantFrom('07:00', '09:00', '09:30', '23:30');
// Mixed case on purpose: the order of ids must not depend on where a week came from.
const id = fc.constantFrom('a', 'B', 'c', 'D', 'e1', 'E2');

const rule = recurrenceRule(cacheDay, 10);

const storedEvent: fc.Arbitrary<CalendarEvent> = fc
  .record({ id, date: cacheDay, start: cacheStart, recurrence: fc.option(rule, { nil: undefined }) }, { requiredKeys: ['id', 'date', 'start'] })
  .map((fields) => ({ duration: 60, title: fields.id, type: 'rest' as const, note: '', ...fields }));

type Step =
  | { kind: 'create'; event: CalendarEvent; n: number }
  | { kind: 'delete'; pick: number }
  | { kind: 'seriesEdit'; pick: number; date: string; scope: (typeof RECURRENCE_SCOPES)[number]; remove: boolean; start: string };

const step: fc.Arbitrary<Step> = fc.oneof(
  fc.record({ kind: fc.constant('create' as const), event: storedEvent, n: fc.nat(999) }),
  fc.record({ kind: fc.constant('delete' as const), pick: fc.nat() }),
  fc.record({
    kind: fc.constant('seriesEdit' as const),
    pick: fc.nat(),
    date: cacheDay,
    scope: fc.constantFrom(...RECURRENCE_SCOPES),
    remove: fc.boolean(),
    start: cacheStart,
  }),
);

function actionOf(step: Step, events: readonly CalendarEvent[], index: number): ScheduleAction | undefined {
  if (step.kind === 'create') return { type: 'calendar.create', event: { ...step.event, id: `${step.event.id}-${step.n}-${index}` } };
  if (events.length === 0) return undefined;
  if (step.kind === 'delete') return { type: 'calendar.delete', eventId: events[step.pick % events.length]!.id };
  const series = events.filter((e) => e.recurrence !== undefined && e.recurrenceSourceId === undefined);
  if (series.length === 0) return undefined;
  const source = series[step.pick % series.length]!;
  const { id: _id, ...draft } = { ...source, start: step.start };
  return {
    type: 'recurrence.apply',
    command: { seriesId: source.id, occurrenceDate: step.date, scope: step.scope, change: step.remove ? { kind: 'delete' } : { kind: 'save', draft } },
    generatedId: `g${index}`,
  };
}

const asked = fc.array(fc.record({ first: monday, weeks: fc.integer({ min: 1, max: 12 }) }), { minLength: 1, maxLength: 4 });

describe('the kept weeks of occurrencesOfWeeks', () => {
  it('equal a from-scratch expansion of the same weeks after every change', () => {
    fc.assert(
      fc.property(fc.array(storedEvent, { maxLength: 8 }), fc.array(fc.tuple(step, asked), { maxLength: 8 }), asked, (initial, steps, firstAsks) => {
        // Ids of a stored list are unique.
        let data: AppData = { ...defaultAppData('Ada'), events: initial.map((e, i) => ({ ...e, id: `${e.id}-${i}` })) };
        const check = (asks: { first: string; weeks: number }[]) => {
          for (const { first, weeks } of asks) {
            const expected = expandOccurrences(data.events, first, shiftDateKey(first, 7 * weeks - 1));
            expect(occurrencesOfWeeks(data.events, first, weeks)).toEqual(expected);
          }
        };
        check(firstAsks);
        steps.forEach(([change, asks], index) => {
          const action = actionOf(change, data.events, index);
          if (action !== undefined) data = reduceAppData(data, action);
          check(asks);
        });
      }),
      { numRuns: 150, seed: 20260515 },
    );
  });
});
