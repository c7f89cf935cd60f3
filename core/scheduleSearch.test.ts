import { describe, expect, it } from 'vitest';
import type { CalendarEvent } from './records';
import { buildWeekView } from './weekLayout';
import { defaultAppData } from './records';
import { searchSchedule } from './scheduleSearch';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '09:00', duration: 60, title: `Swim ${fields.id}`, type: 'rest', note: '', ...fields };
}

// The shown week starts on Monday 2 March 2026.
const WEEK = '2026-03-02';
const EVENTS: CalendarEvent[] = [
  event({ id: 'lastYear', date: '2025-03-04' }),
  event({ id: 'nextMonth', date: '2026-04-01' }),
  event({ id: 'lastWeek', date: '2026-02-25' }),
  event({ id: 'thisWeekLate', date: '2026-03-04', start: '18:00' }),
  event({ id: 'thisWeekEarly', date: '2026-03-04', start: '07:00' }),
  // Tuesdays since January, its slot of 10 March moved to the 12th.
  event({ id: 'weekly', date: '2026-01-06', recurrence: { frequency: 'weekly', excludedDates: ['2026-03-03', '2026-03-10'] } }),
  event({ id: 'moved', date: '2026-03-12', recurrenceSourceId: 'weekly', recurrenceOriginalDate: '2026-03-10' }),
  event({ id: 'ended', date: '2026-01-05', recurrence: { frequency: 'daily', endsBefore: '2026-01-20' } }),
  event({ id: 'other', date: '2026-03-03', title: 'Read' }),
];

describe('schedule search', () => {
  it('lists upcoming matches soonest first, then earlier ones latest first, each on the day it is shown', () => {
    const found = searchSchedule(EVENTS, 'SWIM', WEEK).map((o) => [o.id, o.date]);
    expect(found).toEqual([
      ['thisWeekEarly', '2026-03-04'],
      ['thisWeekLate', '2026-03-04'],
      ['moved', '2026-03-12'],
      ['weekly@2026-03-17', '2026-03-17'],
      ['nextMonth', '2026-04-01'],
      ['lastWeek', '2026-02-25'],
      ['ended@2026-01-19', '2026-01-19'],
      ['lastYear', '2025-03-04'],
    ]);
  });

  it.each([
    ['', 0],
    [' ', 8],
    ['read', 1],
    ['swim ', 8],
    ['nothing', 0],
  ])('finds what the grid shows for the query %j', (query, count) => {
    const found = searchSchedule(EVENTS, query, WEEK);
    expect(found).toHaveLength(count);
    // Every match of the shown week is also a block or listed line of the grid.
    const view = buildWeekView({ ...defaultAppData(''), events: EVENTS }, new Date(2026, 2, 4, 12), query, new Date(2026, 2, 4, 12));
    const onGrid = new Set([...view.visibleEventGroups.flatMap((g) => g.events), ...view.earlyEvents, ...view.lateEvents].map((o) => o.id));
    const inWeek = found.filter((o) => o.date >= WEEK && o.date <= '2026-03-08').map((o) => o.id);
    expect(inWeek.filter((id) => !onGrid.has(id))).toEqual([]);
    expect(inWeek.length > 0).toBe(count > 0);
  });
});
