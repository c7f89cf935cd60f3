import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { shiftDateKey, weekdayOfKey } from './dates';
import type { CalendarEvent, EventDraft, Occurrence, RecurrenceRule } from './records';
import { expandOccurrences } from './recurrence';
import { applyRecurrenceCommand } from './seriesEdits';
import type { RecurrenceCommand, RecurrenceScope } from './seriesEdits';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '09:00', duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

// A weekly series on Tuesdays whose 12 May slot was moved to Thursday 14 May.
const A = event({ id: 'a', date: '2026-05-01' });
const S = event({
  id: 's',
  date: '2026-05-05',
  title: 'Swim',
  projectId: 'p',
  recurrence: { frequency: 'weekly', excludedDates: ['2026-05-12', '2026-05-26'], endsBefore: '2026-07-07' },
});
const D1 = event({ id: 'd1', date: '2026-05-14', title: 'Swim (moved)', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-12' });
const D2 = event({ id: 'd2', date: '2026-05-26', start: '18:00', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-26' });
const B = event({ id: 'b', date: '2026-06-01' });
const EVENTS = [A, S, D1, B, D2];

function draft(fields: Partial<EventDraft> & Pick<EventDraft, 'date'>): EventDraft {
  return { start: '07:30', duration: 45, title: 'Run', type: 'health', note: 'edited', ...fields };
}

function command(scope: RecurrenceScope, occurrenceDate: string, change: RecurrenceCommand['change']): RecurrenceCommand {
  return { seriesId: 's', occurrenceDate, scope, change };
}

const save = (d: EventDraft) => ({ kind: 'save' as const, draft: d });
const del = { kind: 'delete' as const };
const ids = (events: CalendarEvent[]) => events.map((e) => e.id);

describe('this occurrence only', () => {
  it('deleting a detached occurrence removes it and keeps its slot excluded once', () => {
    const result = applyRecurrenceCommand(EVENTS, command('single', '2026-05-12', del), 'new');
    expect(ids(result)).toEqual(['a', 's', 'b', 'd2']);
    expect(result[1]!.recurrence!.excludedDates).toEqual(['2026-05-12', '2026-05-26']);
  });

  it('deleting a generated occurrence appends its date and leaves the series in place', () => {
    const result = applyRecurrenceCommand(EVENTS, command('single', '2026-05-19', del), 'new');
    expect(ids(result)).toEqual(['a', 's', 'd1', 'b', 'd2']);
    expect(result[1]).toEqual({ ...S, recurrence: { ...S.recurrence, excludedDates: ['2026-05-12', '2026-05-26', '2026-05-19'] } });
  });

  it('re-editing a detached occurrence replaces it, keeps its id and moves the series to the end', () => {
    const edited = draft({ date: '2026-05-15', recurrence: { frequency: 'daily' }, recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-12' });
    const result = applyRecurrenceCommand(EVENTS, command('single', '2026-05-12', save(edited)), 'new');
    expect(ids(result)).toEqual(['a', 'b', 'd2', 's', 'd1']);
    expect(result[3]!.recurrence!.excludedDates).toEqual(['2026-05-12', '2026-05-26']);
    expect(result[4]).toEqual({
      id: 'd1',
      date: '2026-05-15',
      start: '07:30',
      duration: 45,
      title: 'Run',
      type: 'health',
      note: 'edited',
      recurrenceSourceId: 's',
      recurrenceOriginalDate: '2026-05-12',
    });
  });

  it('saving a generated occurrence detaches it under the generated id', () => {
    const series = event({ id: 's', date: '2026-05-05', recurrence: { frequency: 'daily' } });
    const result = applyRecurrenceCommand([series], command('single', '2026-05-06', save(draft({ date: '2026-05-06' }))), 'new');
    expect(result).toEqual([
      { ...series, recurrence: { frequency: 'daily', excludedDates: ['2026-05-06'] } },
      { ...draft({ date: '2026-05-06' }), id: 'new', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-06' },
    ]);
    const shown = expandOccurrences(result, '2026-05-05', '2026-05-07');
    expect(shown.map((o) => o.id)).toEqual(['s@2026-05-05', 'new', 's@2026-05-07']);
  });
});

describe('this and future occurrences', () => {
  it('on the first slot removes the series and all its detached occurrences', () => {
    expect(ids(applyRecurrenceCommand(EVENTS, command('future', '2026-05-05', del), 'new'))).toEqual(['a', 'b']);
    const next = draft({ date: '2026-05-06', recurrence: { ...S.recurrence!, frequency: 'daily', monthEndFallback: false } });
    const saved = applyRecurrenceCommand(EVENTS, command('future', '2026-05-05', save(next)), 'new');
    expect(ids(saved)).toEqual(['a', 'b', 'new']);
    expect(saved[2]).toEqual({ ...next, id: 'new' });
  });

  it('on a later slot truncates the series and keeps earlier detached occurrences and exclusions', () => {
    const result = applyRecurrenceCommand(EVENTS, command('future', '2026-05-19', del), 'new');
    expect(ids(result)).toEqual(['a', 'd1', 'b', 's']);
    expect(result[3]!.recurrence).toEqual({ frequency: 'weekly', excludedDates: ['2026-05-12'], endsBefore: '2026-05-19' });
    const shown = expandOccurrences(result, '2026-05-01', '2026-06-30');
    expect(shown.map((o) => o.id)).toEqual(['a', 's@2026-05-05', 'd1', 'b']);
  });

  it('from a detached occurrence drops it and its own slot from the exclusions', () => {
    const result = applyRecurrenceCommand(EVENTS, command('future', '2026-05-12', del), 'new');
    expect(ids(result)).toEqual(['a', 'b', 's']);
    expect(result[2]!.recurrence).toEqual({ frequency: 'weekly', excludedDates: [], endsBefore: '2026-05-12' });
  });

  it('saving with "one day" leaves a plain event without series links', () => {
    const oneDay = draft({ date: '2026-05-20', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-26' });
    const result = applyRecurrenceCommand(EVENTS, command('future', '2026-05-26', save(oneDay)), 'new');
    expect(ids(result)).toEqual(['a', 'd1', 'b', 's', 'new']);
    const created = result.at(-1)!;
    expect(created).toEqual({ ...draft({ date: '2026-05-20' }), id: 'new' });
  });

  it('from a month-end stand-in keeps the series on its own day of month', () => {
    const rule: RecurrenceRule = { frequency: 'monthly', monthEndFallback: true };
    const monthly = event({ id: 's', date: '2026-01-31', title: 'Rent', recurrence: rule });
    const cases: [string, string, RecurrenceRule, string[]][] = [
      // slot, draft date, draft rule, dates the renamed series shows on from April to August
      ['2026-04-30', '2026-04-30', rule, ['2026-04-30', '2026-05-31', '2026-06-30', '2026-07-31', '2026-08-31']],
      // a real 31st, and a moved date, start the new series on the draft's day as before
      ['2026-05-31', '2026-05-31', rule, ['2026-05-31', '2026-06-30', '2026-07-31', '2026-08-31']],
      ['2026-04-30', '2026-04-29', rule, ['2026-04-29', '2026-05-29', '2026-06-29', '2026-07-29', '2026-08-29']],
      ['2026-04-30', '2026-04-30', { frequency: 'weekly', monthEndFallback: false }, ['2026-04-30', '2026-05-07']],
    ];
    for (const [slot, date, next, expected] of cases) {
      const result = applyRecurrenceCommand([monthly], command('future', slot, save(draft({ date, title: 'Rent 2', recurrence: next }))), 'new');
      const shown = expandOccurrences(result, '2026-01-01', '2026-08-31');
      expect(shown.filter((o) => o.sourceId === 's').every((o) => o.date < slot)).toBe(true);
      expect(shown.filter((o) => o.sourceId === 'new').map((o) => o.date).slice(0, expected.length)).toEqual(expected);
    }
  });

  it('never lengthens a series that already ends before the slot', () => {
    const short = event({ id: 's', date: '2026-05-05', recurrence: { frequency: 'daily', endsBefore: '2026-05-10' } });
    const [result] = applyRecurrenceCommand([short], command('future', '2026-05-20', del), 'new');
    expect(result!.recurrence!.endsBefore).toBe('2026-05-10');
  });
});

describe('entire series', () => {
  it('delete removes the series and its detached occurrences', () => {
    expect(ids(applyRecurrenceCommand(EVENTS, command('series', '2026-05-19', del), 'new'))).toEqual(['a', 'b']);
  });

  it('"one day" leaves one plain event with the series id on the draft date', () => {
    const result = applyRecurrenceCommand(EVENTS, command('series', '2026-05-19', save(draft({ date: '2026-05-21' }))), 'new');
    expect(result).toEqual([A, B, { ...draft({ date: '2026-05-21' }), id: 's' }]);
  });

  it('moving an occurrence from Tuesday to Thursday moves the whole series by two days', () => {
    const moved = draft({ date: '2026-05-21', recurrence: { ...S.recurrence!, monthEndFallback: false } });
    const result = applyRecurrenceCommand(EVENTS, command('series', '2026-05-19', save(moved)), 'new');
    expect(ids(result)).toEqual(['a', 's', 'd1', 'b', 'd2']);
    expect(result[1]).toEqual({
      ...draft({ date: '2026-05-07' }),
      id: 's',
      recurrence: {
        frequency: 'weekly',
        monthEndFallback: false,
        excludedDates: ['2026-05-14', '2026-05-28'],
        endsBefore: '2026-07-09',
      },
    });
    expect('projectId' in result[1]!).toBe(false);
    expect(result[2]).toEqual({ ...D1, date: '2026-05-16', recurrenceOriginalDate: '2026-05-14' });
    expect(result[4]).toEqual({ ...D2, date: '2026-05-28', recurrenceOriginalDate: '2026-05-28' });
    const generated = expandOccurrences(result, '2026-05-01', '2026-08-31').filter((o) => o.isRecurring);
    expect(generated.length).toBeGreaterThan(0);
    expect(generated.every((o) => weekdayOfKey(o.date) === 4)).toBe(true);
    expect(generated.at(-1)!.date).toBe('2026-07-02');
  });

  it('renaming a detached occurrence that was moved off its slot leaves every date in place', () => {
    // D1 fills the Tuesday 12 May slot but is shown on Thursday 14 May.
    const renamed = draft({ date: '2026-05-14', title: 'Swim laps', recurrence: { ...S.recurrence!, monthEndFallback: false } });
    const result = applyRecurrenceCommand(EVENTS, command('series', '2026-05-12', save(renamed)), 'new');
    expect(result[1]).toMatchObject({ id: 's', date: '2026-05-05', title: 'Swim laps' });
    expect(result[1]!.recurrence).toEqual({ ...S.recurrence, monthEndFallback: false });
    expect(result[2]).toEqual(D1);
    expect(result[4]).toEqual(D2);
  });

  it('moving a detached occurrence shifts the series by the days it moved from where it was shown', () => {
    // Shown on Thursday 14 May, dragged to Friday 15 May: one day, not three.
    const moved = draft({ date: '2026-05-15', recurrence: { ...S.recurrence!, monthEndFallback: false } });
    const result = applyRecurrenceCommand(EVENTS, command('series', '2026-05-12', save(moved)), 'new');
    expect(result[1]!.date).toBe('2026-05-06');
    expect(result[1]!.recurrence!.excludedDates).toEqual(['2026-05-13', '2026-05-27']);
    expect(result[2]).toEqual({ ...D1, date: '2026-05-15', recurrenceOriginalDate: '2026-05-13' });
  });

  it('keeps a draft project link and gives an empty exclusion list to a series without one', () => {
    const plain = event({ id: 's', date: '2026-05-05', recurrence: { frequency: 'daily' } });
    const [result] = applyRecurrenceCommand(
      [plain],
      command('series', '2026-05-05', save(draft({ date: '2026-05-04', projectId: 'q', recurrence: { frequency: 'monthly', monthEndFallback: true } }))),
      'new',
    );
    expect(result).toEqual({
      ...draft({ date: '2026-05-04' }),
      id: 's',
      projectId: 'q',
      recurrence: { frequency: 'monthly', monthEndFallback: true, excludedDates: [] },
    });
  });
});

describe('commands that change nothing', () => {
  it.each([
    ['an unknown id', { ...command('single', '2026-05-12', del), seriesId: 'zzz' }],
    ['a one-off event', { ...command('single', '2026-05-01', del), seriesId: 'a' }],
    ['a detached occurrence', { ...command('series', '2026-05-12', del), seriesId: 'd1' }],
    ['an unknown scope', command('all' as RecurrenceScope, '2026-05-12', del)],
  ])('%s leaves the list unchanged', (_, cmd) => {
    expect(applyRecurrenceCommand(EVENTS, cmd, 'new')).toBe(EVENTS);
  });
});

// Random sequences of edits made the way the editor makes them: pick a shown
// occurrence of a series, then save or delete it with a scope.
describe('series edit sequences', () => {
  const FROM = '2026-05-01';
  const TO = '2026-07-31';
  const initialEvents: CalendarEvent[] = [
    event({ id: 'daily', date: '2026-05-03', recurrence: { frequency: 'daily' } }),
    event({ id: 'weekly', date: '2026-05-05', recurrence: { frequency: 'weekly', excludedDates: ['2026-05-19'] } }),
    event({ id: 'monthly', date: '2026-05-31', recurrence: { frequency: 'monthly', monthEndFallback: true } }),
    event({ id: 'once', date: '2026-05-10' }),
  ];

  const step = fc.record({
    pick: fc.nat(),
    scope: fc.constantFrom<RecurrenceScope>('single', 'future', 'series'),
    remove: fc.boolean(),
    move: fc.integer({ min: -3, max: 3 }),
    frequency: fc.constantFrom<RecurrenceRule['frequency'] | undefined>(undefined, 'daily', 'weekly', 'monthly'),
  });

  function editable(events: CalendarEvent[]): Occurrence[] {
    const seriesIds = new Set(events.filter((e) => e.recurrence && !e.recurrenceSourceId).map((e) => e.id));
    return expandOccurrences(events, FROM, TO).filter((o) => seriesIds.has(o.sourceId));
  }

  it('keeps every detached occurrence excluded in its series and ids unique', () => {
    fc.assert(
      fc.property(fc.array(step, { maxLength: 25 }), (steps) => {
        let events = initialEvents;
        steps.forEach((s, n) => {
          const choices = editable(events);
          if (choices.length === 0) return;
          const occurrence = choices[s.pick % choices.length]!;
          const series = events.find((e) => e.id === occurrence.sourceId)!;
          const form: EventDraft = {
            date: shiftDateKey(occurrence.date, s.move),
            start: occurrence.start,
            duration: occurrence.duration,
            title: occurrence.title,
            type: occurrence.type,
            note: occurrence.note,
          };
          if (occurrence.recurrenceSourceId) form.recurrenceSourceId = occurrence.recurrenceSourceId;
          if (occurrence.recurrenceOriginalDate) form.recurrenceOriginalDate = occurrence.recurrenceOriginalDate;
          if (s.frequency) form.recurrence = { ...series.recurrence!, frequency: s.frequency, monthEndFallback: false };
          events = applyRecurrenceCommand(
            events,
            { seriesId: occurrence.sourceId, occurrenceDate: occurrence.occurrenceDate, scope: s.scope, change: s.remove ? del : save(form) },
            `gen-${n}`,
          );

          expect(new Set(ids(events)).size).toBe(events.length);
          for (const detached of events.filter((e) => e.recurrenceSourceId !== undefined)) {
            const owner = events.find((e) => e.id === detached.recurrenceSourceId && e.recurrence);
            expect(owner?.recurrence?.excludedDates).toContain(detached.recurrenceOriginalDate);
          }
        });
      }),
      { numRuns: 300 },
    );
  });
});
