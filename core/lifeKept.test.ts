import { describe, expect, it } from 'vitest';
import { computeLifeKept } from './lifeKept';
import type { CalendarEvent, OccurrenceOutcome } from './records';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '15:00', duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

// Two weeks: Mon 4 May and Mon 11 May 2026. A daily walk from 7 May, a gym
// visit each week, a focus record; "now" is Wednesday 13 May at 15:30.
const EVENTS = [
  event({ id: 'walk', date: '2026-05-07', recurrence: { frequency: 'daily' } }),
  event({ id: 'gym', date: '2026-05-05', start: '08:00', type: 'health', recurrence: { frequency: 'weekly' } }),
  event({ id: 'work', date: '2026-05-12', type: 'focus' }),
  event({ id: 'dinner', date: '2026-05-13', start: '19:00', type: 'life' }),
];
const NOW = new Date(2026, 4, 13, 16, 30).getTime();
const ANCHOR = new Date(2026, 4, 13, 12, 0);
const mark = (eventId: string, date: string, outcome: 'kept' | 'missed'): OccurrenceOutcome => ({ eventId, date, outcome });
const OUTCOMES = [mark('walk', '2026-05-11', 'kept'), mark('walk', '2026-05-12', 'kept'), mark('gym', '2026-05-12', 'missed'), mark('walk', '2026-05-07', 'missed')];

describe('planned versus kept', () => {
  it.each([
    // This week: walks 11–13 May (the 13th ended at 16:00), gym 12 May; dinner is still ahead.
    { weeks: 1, total: { planned: 4, marked: 3, kept: 2 }, rest: { planned: 3, marked: 2, kept: 2 }, health: { planned: 1, marked: 1, kept: 0 }, perWeek: [2] },
    // Two weeks: also walks 7–10 May and gym 5 May.
    { weeks: 2, total: { planned: 9, marked: 4, kept: 2 }, rest: { planned: 7, marked: 3, kept: 2 }, health: { planned: 2, marked: 1, kept: 0 }, perWeek: [0, 2] },
  ])('over $weeks week(s)', ({ weeks, total, rest, health, perWeek }) => {
    const summary = computeLifeKept(EVENTS, OUTCOMES, ANCHOR, weeks, NOW);
    expect({ planned: summary.planned, marked: summary.marked, kept: summary.kept }).toEqual(total);
    expect(summary.byType.find((t) => t.type === 'rest')).toEqual({ type: 'rest', ...rest });
    expect(summary.byType.find((t) => t.type === 'health')).toEqual({ type: 'health', ...health });
    expect(summary.byType.find((t) => t.type === 'life')).toEqual({ type: 'life', planned: 0, marked: 0, kept: 0 });
    expect(summary.weeks.map((w) => w.kept)).toEqual(perWeek);
    expect(summary.occurrences).toHaveLength(total.planned);
    expect(summary.occurrences.every(({ occurrence }) => occurrence.type !== 'focus')).toBe(true);
  });

  it('lists each ended occurrence with its mark', () => {
    const summary = computeLifeKept(EVENTS, OUTCOMES, ANCHOR, 1, NOW);
    expect(summary.occurrences.map(({ occurrence, outcome }) => `${occurrence.id}:${outcome ?? '-'}`)).toEqual([
      'walk@2026-05-11:kept',
      'gym@2026-05-12:missed',
      'walk@2026-05-12:kept',
      'walk@2026-05-13:-',
    ]);
  });

  it('counts nothing without marks', () => {
    const summary = computeLifeKept(EVENTS, undefined, ANCHOR, 1, NOW);
    expect([summary.planned, summary.marked, summary.kept]).toEqual([4, 0, 0]);
  });
});
