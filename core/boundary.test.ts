import { describe, expect, it } from 'vitest';
import { checkTimedFocus } from './focus';
import { DEFAULT_LIFE_SETTINGS, findFocusBoundary, occurrenceEndMs, readLifeSettings, sessionBoundary } from './boundary';
import type { AppData, CalendarEvent } from './records';
import { defaultAppData } from './records';
import { reduceAppData } from './reducer';

const local = (y: number, mo: number, d: number, h: number, mi: number) => new Date(y, mo - 1, d, h, mi);
const iso = (date: Date) => date.toISOString();

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date' | 'start'>): CalendarEvent {
  return { duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

// Tuesday 12 May 2026: a walk at 15:00, a focus block at 16:00, dinner at 19:00.
const WALK = event({ id: 'walk', date: '2026-05-12', start: '15:00', title: 'Walk' });
const FOCUS = event({ id: 'focus', date: '2026-05-12', start: '16:00', type: 'focus' });
const DINNER = event({ id: 'dinner', date: '2026-05-12', start: '19:00', type: 'life', duration: 90 });
const DAY = [WALK, FOCUS, DINNER];
// A daily run at 07:00 whose 13 May slot was moved to 06:15, and a late call.
const RUN = event({ id: 'run', date: '2026-05-01', start: '07:00', type: 'health', recurrence: { frequency: 'daily', excludedDates: ['2026-05-13'] } });
const MOVED = event({ id: 'moved', date: '2026-05-13', start: '06:15', type: 'health', recurrenceSourceId: 'run', recurrenceOriginalDate: '2026-05-13' });
const LATE = event({ id: 'late', date: '2026-05-12', start: '23:50', type: 'life', duration: 30 });

describe('the next life commitment after a timer starts', () => {
  it.each([
    { name: 'before a rest block', events: DAY, started: local(2026, 5, 12, 14, 20), id: 'walk', at: local(2026, 5, 12, 15, 0) },
    { name: 'inside a block: the next one, focus records skipped', events: DAY, started: local(2026, 5, 12, 15, 10), id: 'dinner', at: local(2026, 5, 12, 19, 0) },
    { name: 'exactly at a start: that one has begun', events: DAY, started: local(2026, 5, 12, 15, 0), id: 'dinner', at: local(2026, 5, 12, 19, 0) },
    { name: 'after the last block of the day and the next', events: DAY, started: local(2026, 5, 12, 20, 0), id: undefined, at: undefined },
    { name: 'across midnight: a series occurrence tomorrow', events: [...DAY, RUN], started: local(2026, 5, 11, 22, 0), id: 'run@2026-05-12', at: local(2026, 5, 12, 7, 0) },
    { name: 'across midnight: the detached occurrence, not its old slot', events: [...DAY, RUN, MOVED], started: local(2026, 5, 12, 20, 0), id: 'moved', at: local(2026, 5, 13, 6, 15) },
    { name: 'a block just before midnight', events: [...DAY, LATE], started: local(2026, 5, 12, 23, 0), id: 'late', at: local(2026, 5, 12, 23, 50) },
    { name: 'spring forward (Berlin): 03:00 after 01:30', events: [event({ id: 'w', date: '2026-03-29', start: '03:00' })], started: local(2026, 3, 29, 1, 30), id: 'w', at: local(2026, 3, 29, 3, 0) },
    { name: 'fall back (Berlin): 02:30 after 01:30', events: [event({ id: 'w', date: '2026-10-25', start: '02:30' })], started: local(2026, 10, 25, 1, 30), id: 'w', at: local(2026, 10, 25, 2, 30) },
  ])('$name', ({ events, started, id, at }) => {
    const boundary = findFocusBoundary(events, iso(started));
    expect(boundary?.occurrence.id).toBe(id);
    expect(boundary?.at).toBe(at === undefined ? undefined : iso(at));
    if (boundary !== undefined) {
      // The boundary is the block's own date and time as the week page draws it.
      const found = new Date(boundary.at);
      expect(found.getHours() * 60 + found.getMinutes()).toBe(Number(boundary.occurrence.start.slice(0, 2)) * 60 + Number(boundary.occurrence.start.slice(3)));
    }
  });

  it('counts the real minutes of a day that loses an hour', () => {
    const started = local(2026, 3, 29, 1, 30);
    const boundary = findFocusBoundary([event({ id: 'w', date: '2026-03-29', start: '03:00' })], iso(started))!;
    const lost = (started.getTimezoneOffset() - new Date(boundary.at).getTimezoneOffset()) * 60_000;
    expect(Date.parse(boundary.at) - started.getTime()).toBe(90 * 60_000 - lost);
  });

  it('ends a block that runs past midnight on the next day', () => {
    expect(occurrenceEndMs(LATE)).toBe(local(2026, 5, 13, 0, 20).getTime());
  });

  it('has no boundary without a running session or with an unreadable start', () => {
    const data: AppData = { ...defaultAppData('A'), events: DAY };
    expect(sessionBoundary(data)).toBeUndefined();
    expect(sessionBoundary({ ...data, focusSession: { status: 'pending', startedAt: iso(local(2026, 5, 12, 14, 0)), endedAt: iso(local(2026, 5, 12, 14, 30)) } })).toBeUndefined();
    expect(findFocusBoundary(DAY, 'not a time')).toBeUndefined();
  });
});

describe('stopping at the boundary', () => {
  it('records focus that ends where the rest begins, whenever the stop is clicked', () => {
    const startedAt = iso(local(2026, 5, 12, 14, 20));
    let data: AppData = { ...defaultAppData('A'), events: DAY, focusSession: { status: 'running', startedAt } };
    const boundary = sessionBoundary(data)!;
    data = reduceAppData(data, { type: 'focus.end', endedAt: boundary.at, title: 'Deep work' });
    expect(data.focusSession).toMatchObject({ status: 'pending', endedAt: iso(local(2026, 5, 12, 15, 0)) });
    const check = checkTimedFocus(startedAt, boundary.at);
    expect(check.candidate).toEqual({ date: '2026-05-12', start: '14:20', duration: 40 });
    data = reduceAppData(data, { type: 'focus.save', eventId: 'r1', startedAt, endedAt: boundary.at, title: 'Deep work', note: '' });
    const record = data.events.find((e) => e.id === 'r1')!;
    expect([record.start, record.duration]).toEqual(['14:20', 40]);
    expect(occurrenceEndMs(record)).toBe(Date.parse(boundary.at));
  });
});

describe('settings', () => {
  it.each([
    { stored: undefined, expected: DEFAULT_LIFE_SETTINGS },
    { stored: { atBoundary: 'stop', reminderMinutes: 10 }, expected: { atBoundary: 'stop', reminderMinutes: 10 } },
    { stored: { atBoundary: 'explode', reminderMinutes: 7 }, expected: DEFAULT_LIFE_SETTINGS },
    { stored: { atBoundary: 'nothing', reminderMinutes: 5, reminderTypes: ['rest', 'focus', 'x'] }, expected: { atBoundary: 'nothing', reminderMinutes: 5, reminderTypes: ['rest'] } },
  ])('reads $stored', ({ stored, expected }) => {
    expect(readLifeSettings({ lifeSettings: stored as AppData['lifeSettings'] })).toEqual(expected);
  });
});
