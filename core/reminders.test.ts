import { describe, expect, it } from 'vitest';
import { dueReminders, dueRemindersOf, rememberReminders } from './reminders';
import type { CalendarEvent, EventType, Occurrence } from './records';
import { expandOccurrences } from './recurrence';

const at = (d: number, h: number, mi: number) => new Date(2026, 4, d, h, mi).getTime();

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date' | 'start'>): CalendarEvent {
  return { duration: 30, title: fields.id, type: 'rest', note: '', ...fields };
}

const EVENTS: CalendarEvent[] = [
  event({ id: 'walk', date: '2026-05-12', start: '15:00' }),
  event({ id: 'gym', date: '2026-05-12', start: '15:10', type: 'health' }),
  event({ id: 'work', date: '2026-05-12', start: '15:05', type: 'focus' }),
  event({ id: 'tea', date: '2026-05-01', start: '16:00', type: 'life', recurrence: { frequency: 'daily' } }),
];
const OCCURRENCES: Occurrence[] = expandOccurrences(EVENTS, '2026-05-12', '2026-05-13');
const keys = (list: { key: string }[]) => list.map((r) => r.key);

describe('reminders due now', () => {
  it.each([
    { name: 'off', now: at(12, 14, 55), minutes: 0, reminded: [], expected: [] },
    { name: 'too early', now: at(12, 14, 49), minutes: 10, reminded: [], expected: [] },
    { name: 'at the lead time, focus records never', now: at(12, 14, 50), minutes: 10, reminded: [], expected: ['walk@2026-05-12'] },
    { name: 'two in the window, in start order', now: at(12, 15, 0) - 1, minutes: 15, reminded: [], expected: ['walk@2026-05-12', 'gym@2026-05-12'] },
    { name: 'not twice (also after a restart)', now: at(12, 14, 52), minutes: 10, reminded: ['walk@2026-05-12'], expected: [] },
    { name: 'nothing for what has begun', now: at(12, 15, 0), minutes: 10, reminded: [], expected: ['gym@2026-05-12'] },
    { name: 'nothing for the past', now: at(12, 23, 0), minutes: 30, reminded: [], expected: [] },
    { name: 'a series occurrence by its slot', now: at(13, 15, 40), minutes: 30, reminded: ['tea@2026-05-12'], expected: ['tea@2026-05-13'] },
    { name: 'only chosen types', now: at(12, 14, 58), minutes: 15, types: ['health'], reminded: [], expected: ['gym@2026-05-12'] },
  ] as { name: string; now: number; minutes: 0 | 10 | 15 | 30; types?: EventType[]; reminded: string[]; expected: string[] }[])('$name', ({ now, minutes, types, reminded, expected }) => {
    const settings = { reminderMinutes: minutes, ...(types !== undefined ? { reminderTypes: types } : {}) };
    expect(keys(dueReminders(now, OCCURRENCES, settings, reminded))).toEqual(expected);
  });

  it('finds tomorrow morning from the stored events late in the evening', () => {
    const early = [event({ id: 'swim', date: '2026-05-13', start: '00:10' })];
    expect(keys(dueRemindersOf(early, at(12, 23, 50), { reminderMinutes: 30 }, []))).toEqual(['swim@2026-05-13']);
  });
});

describe('remembered reminders', () => {
  it('adds new keys once and forgets slots before yesterday', () => {
    const kept = rememberReminders(['old@2026-05-10', 'walk@2026-05-11', 'x@y@2026-05-12'], ['tea@2026-05-12', 'walk@2026-05-11'], at(12, 9, 0));
    expect(kept).toEqual(['walk@2026-05-11', 'x@y@2026-05-12', 'tea@2026-05-12']);
  });
});
