// The kept weeks of occurrencesOfWeeks against a from-scratch expansion: a
// random schedule goes through random series edits, creations and deletions
// (each a new events array, as the reducer makes them), and after every step
// random runs of weeks are asked for, overlapping what is already kept.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { addDays, parseDateKey, shiftDateKey, toDateKey } from './dates';
import type { AppData, CalendarEvent, RecurrenceRule } from './records';
import { defaultAppData } from './records';
import { expandOccurrences, occurrencesOfWeeks } from './recurrence';
import type { ScheduleAction } from './reducer';
import { reduceAppData } from './reducer';
import { RECURRENCE_SCOPES } from './seriesEdits';

// Mondays of about a year around a leap day; series start within it.
const FIRST_MONDAY = '2023-12-04';
const monday = fc.integer({ min: 0, max: 56 }).map((n) => shiftDateKey(FIRST_MONDAY, 7 * n));
const dayKey = fc.integer({ min: 0, max: 400 }).map((n) => toDateKey(addDays(parseDateKey(FIRST_MONDAY), n)));
const start = fc.constantFrom('07:00', '09:00', '09:30', '23:30');
// Mixed case on purpose: the order of ids must not depend on where a week came from.
const id = fc.constantFrom('a', 'B', 'c', 'D', 'e1', 'E2');

const rule: fc.Arbitrary<RecurrenceRule> = fc.record(
  {
    frequency: fc.constantFrom('daily', 'weekly', 'monthly'),
    monthEndFallback: fc.boolean(),
    excludedDates: fc.array(dayKey, { maxLength: 10 }),
    endsBefore: dayKey,
  },
  { requiredKeys: ['frequency'] },
);

const storedEvent: fc.Arbitrary<CalendarEvent> = fc
  .record({ id, date: dayKey, start, recurrence: fc.option(rule, { nil: undefined }) }, { requiredKeys: ['id', 'date', 'start'] })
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
    date: dayKey,
    scope: fc.constantFrom(...RECURRENCE_SCOPES),
    remove: fc.boolean(),
    start,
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
