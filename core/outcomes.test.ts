import { describe, expect, it } from 'vitest';
import { outcomeIndex, outcomeOf, pruneOutcomes, setOutcome } from './outcomes';
import type { AppData, CalendarEvent, EventDraft, OccurrenceOutcome } from './records';
import { defaultAppData } from './records';
import { reduceAppData } from './reducer';
import type { ScheduleAction } from './reducer';
import type { RecurrenceCommand } from './seriesEdits';
import { isValidAppData } from './validate';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '09:00', duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

// A weekly walk on Tuesdays from 5 May; the 12 May slot was moved to Thursday.
const WALK = event({ id: 's', date: '2026-05-05', recurrence: { frequency: 'weekly', excludedDates: ['2026-05-12'] } });
const MOVED = event({ id: 'd', date: '2026-05-14', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-12' });
const DINNER = event({ id: 'p', date: '2026-05-06', type: 'life' });
const mark = (eventId: string, date: string, outcome: 'kept' | 'missed' = 'kept'): OccurrenceOutcome => ({ eventId, date, outcome });
const MARKS = [mark('s', '2026-05-05'), mark('s', '2026-05-12'), mark('s', '2026-05-19', 'missed'), mark('s', '2026-05-26'), mark('p', '2026-05-06')];
const DATA: AppData = { ...defaultAppData('A'), events: [WALK, MOVED, DINNER], outcomes: MARKS };

const draft = (fields: Partial<EventDraft> & Pick<EventDraft, 'date'>): EventDraft => ({ start: '09:00', duration: 60, title: 'Walk', type: 'rest', note: '', ...fields });
const command = (scope: RecurrenceCommand['scope'], occurrenceDate: string, change: RecurrenceCommand['change']): ScheduleAction => ({
  type: 'recurrence.apply',
  command: { seriesId: 's', occurrenceDate, scope, change },
  generatedId: 'n',
});
const slots = (data: AppData) => (data.outcomes ?? []).map((o) => `${o.eventId}@${o.date}:${o.outcome}`).sort();

describe('marks after changes of the schedule', () => {
  it.each([
    {
      name: 'this occurrence: saving keeps every mark, the edited one on its detached copy',
      action: command('single', '2026-05-19', { kind: 'save', draft: draft({ date: '2026-05-20', start: '10:00' }) }),
      expected: ['p@2026-05-06:kept', 's@2026-05-05:kept', 's@2026-05-12:kept', 's@2026-05-19:missed', 's@2026-05-26:kept'],
    },
    {
      name: 'this occurrence: deleting drops its mark only',
      action: command('single', '2026-05-12', { kind: 'delete' }),
      expected: ['p@2026-05-06:kept', 's@2026-05-05:kept', 's@2026-05-19:missed', 's@2026-05-26:kept'],
    },
    {
      name: 'following: the new series takes the marks from the edited date on',
      action: command('future', '2026-05-19', { kind: 'save', draft: draft({ date: '2026-05-19', start: '18:00', recurrence: { frequency: 'weekly' } }) }),
      expected: ['n@2026-05-19:missed', 'n@2026-05-26:kept', 'p@2026-05-06:kept', 's@2026-05-05:kept', 's@2026-05-12:kept'],
    },
    {
      name: 'following: deleting drops the marks from that date on',
      action: command('future', '2026-05-12', { kind: 'delete' }),
      expected: ['p@2026-05-06:kept', 's@2026-05-05:kept'],
    },
    {
      name: 'all: a new time keeps every date',
      action: command('series', '2026-05-05', { kind: 'save', draft: draft({ date: '2026-05-05', start: '07:00', recurrence: { frequency: 'weekly' } }) }),
      expected: ['p@2026-05-06:kept', 's@2026-05-05:kept', 's@2026-05-12:kept', 's@2026-05-19:missed', 's@2026-05-26:kept'],
    },
    {
      name: 'all: moved a day later, the marks move with their occurrences',
      action: command('series', '2026-05-05', { kind: 'save', draft: draft({ date: '2026-05-06', recurrence: { frequency: 'weekly' } }) }),
      expected: ['p@2026-05-06:kept', 's@2026-05-06:kept', 's@2026-05-13:kept', 's@2026-05-20:missed', 's@2026-05-27:kept'],
    },
    {
      name: 'all: weekly to monthly keeps only dates that still exist',
      action: command('series', '2026-05-05', { kind: 'save', draft: draft({ date: '2026-05-05', recurrence: { frequency: 'monthly' } }) }),
      // The detached 12 May occurrence stays linked to its slot.
      expected: ['p@2026-05-06:kept', 's@2026-05-05:kept', 's@2026-05-12:kept'],
    },
    {
      name: 'all: turned into focus work, no life marks remain',
      action: command('series', '2026-05-05', { kind: 'save', draft: draft({ date: '2026-05-05', type: 'focus', recurrence: { frequency: 'weekly' } }) }),
      expected: ['p@2026-05-06:kept', 's@2026-05-12:kept'],
    },
    {
      name: 'all: deleting the series drops all its marks',
      action: command('series', '2026-05-05', { kind: 'delete' }),
      expected: ['p@2026-05-06:kept'],
    },
    {
      name: 'a one-off moved to another day takes its mark along',
      action: { type: 'calendar.update', event: { ...DINNER, date: '2026-05-07' } },
      expected: ['p@2026-05-07:kept', 's@2026-05-05:kept', 's@2026-05-12:kept', 's@2026-05-19:missed', 's@2026-05-26:kept'],
    },
    {
      name: 'deleting a one-off drops its mark',
      action: { type: 'calendar.delete', eventId: 'p' },
      expected: ['s@2026-05-05:kept', 's@2026-05-12:kept', 's@2026-05-19:missed', 's@2026-05-26:kept'],
    },
    {
      name: 'deleting a detached occurrence drops its mark',
      action: { type: 'calendar.delete', eventId: 'd' },
      expected: ['p@2026-05-06:kept', 's@2026-05-05:kept', 's@2026-05-19:missed', 's@2026-05-26:kept'],
    },
  ] satisfies { name: string; action: ScheduleAction; expected: string[] }[])('$name', ({ action, expected }) => {
    expect(slots(reduceAppData(DATA, action))).toEqual(expected);
  });

  it('does not bring a dropped mark back when the event is made again; restoring the document does', () => {
    const deleted = reduceAppData(DATA, { type: 'calendar.delete', eventId: 'p' });
    const recreated = reduceAppData(deleted, { type: 'calendar.create', event: DINNER });
    expect(slots(recreated)).not.toContain('p@2026-05-06:kept');
    // A restore (or an undo) puts back the whole earlier document, marks included.
    const restored = JSON.parse(JSON.stringify(DATA)) as unknown;
    expect(isValidAppData(restored)).toBe(true);
    expect(slots(restored as AppData)).toContain('p@2026-05-06:kept');
  });

  it('leaves data without marks as it was', () => {
    const plain: AppData = { ...DATA };
    delete plain.outcomes;
    const next = reduceAppData(plain, { type: 'calendar.delete', eventId: 'p' });
    expect('outcomes' in next).toBe(false);
  });
});

describe('marking', () => {
  it('marks, changes and clears one slot', () => {
    let data = reduceAppData(DATA, { type: 'outcome.mark', eventId: 's', date: '2026-05-05', outcome: 'missed' });
    expect(outcomeOf(outcomeIndex(data.outcomes), { sourceId: 's', occurrenceDate: '2026-05-05' })).toBe('missed');
    expect(data.outcomes!.filter((o) => o.eventId === 's' && o.date === '2026-05-05')).toHaveLength(1);
    data = reduceAppData(data, { type: 'outcome.mark', eventId: 's', date: '2026-05-05', outcome: null });
    expect(outcomeOf(outcomeIndex(data.outcomes), { sourceId: 's', occurrenceDate: '2026-05-05' })).toBeUndefined();
    expect(setOutcome([], { eventId: 'x', date: '2026-01-01' }, 'kept')).toEqual([mark('x', '2026-01-01')]);
  });

  it('prunes marks of slots that never existed', () => {
    expect(pruneOutcomes([mark('s', '2026-05-06'), mark('s', '2026-04-28'), mark('gone', '2026-05-05'), mark('s', '2026-05-05')], DATA.events)).toEqual([mark('s', '2026-05-05')]);
  });
});

describe('stored documents', () => {
  it.each([
    { name: 'without the new members', data: defaultAppData('A'), valid: true },
    { name: 'with marks, settings and reminders', data: { ...DATA, lifeSettings: { atBoundary: 'stop', reminderMinutes: 10 }, remindedOccurrences: ['s@2026-05-05'] }, valid: true },
    { name: 'a mark of an unknown kind', data: { ...DATA, outcomes: [{ eventId: 's', date: '2026-05-05', outcome: 'maybe' }] }, valid: false },
    { name: 'marks that are not a list', data: { ...DATA, outcomes: {} }, valid: false },
    { name: 'reminders that are not texts', data: { ...DATA, remindedOccurrences: [1] }, valid: false },
  ])('$name', ({ data, valid }) => {
    expect(isValidAppData(JSON.parse(JSON.stringify(data)))).toBe(valid);
  });
});
