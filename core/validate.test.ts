import { describe, expect, it } from 'vitest';
import { defaultAppData } from './records';
import { isValidAppData } from './validate';

type Json = Record<string, any>;

function validAppData(): Json {
  return {
    events: [
      {
        id: 'e1',
        date: '2026-05-04',
        start: '09:00',
        duration: 60,
        title: 'Walk',
        type: 'rest',
        note: '',
        projectId: 'p1',
        recurrence: { frequency: 'monthly', monthEndFallback: false, excludedDates: ['2026-06-04'], endsBefore: '2027-01-01' },
      },
      { id: 'e2', date: '2026-05-05', start: '10:00', duration: 30, title: 'Moved', type: 'life', note: 'x', recurrenceSourceId: 'e1', recurrenceOriginalDate: '2026-05-04' },
    ],
    projects: [{ id: 'p1', name: 'Book', description: '', color: '#6f8d73', archived: false, createdAt: '2026-05-01T08:00:00.000Z' }],
    priorities: [{ weekStart: '2026-05-04', title: 'Write', completed: false, projectId: 'p1' }],
    profileName: 'Guest',
    calendarDisplay: { start: '08:00', end: '21:00' },
    focusSession: { status: 'pending', startedAt: '2026-05-04T08:00:00.000Z', endedAt: '2026-05-04T09:00:00.000Z', title: 'Deep focus' },
  };
}

function changed(edit: (data: Json) => void): Json {
  const data = validAppData();
  edit(data);
  return data;
}

describe('isValidAppData', () => {
  it('accepts the defaults and a full document', () => {
    expect(isValidAppData(defaultAppData('Guest'))).toBe(true);
    expect(isValidAppData(validAppData())).toBe(true);
  });

  it.each<[string, (d: Json) => void, boolean]>([
    ['an event without projectId', (d) => delete d.events[0].projectId, true],
    ['an event with projectId null', (d) => (d.events[0].projectId = null), false],
    ['an event of duration 0', (d) => (d.events[0].duration = 0), true],
    ['a negative duration', (d) => (d.events[0].duration = -1), false],
    ['an infinite duration', (d) => (d.events[0].duration = Infinity), false],
    ['a duration given as text', (d) => (d.events[0].duration = '60'), false],
    ['an unknown event type', (d) => (d.events[0].type = 'work'), false],
    ['a missing note', (d) => delete d.events[0].note, false],
    ['recurrence null', (d) => (d.events[0].recurrence = null), false],
    ['an unknown frequency', (d) => (d.events[0].recurrence.frequency = 'yearly'), false],
    ['monthEndFallback null', (d) => (d.events[0].recurrence.monthEndFallback = null), false],
    ['a number among excludedDates', (d) => d.events[0].recurrence.excludedDates.push(20260101), false],
    ['endsBefore null', (d) => (d.events[0].recurrence.endsBefore = null), false],
    ['recurrenceSourceId null', (d) => (d.events[1].recurrenceSourceId = null), false],
    ['an event that is an array', (d) => (d.events[1] = []), false],
    ['an unknown member on an event', (d) => (d.events[0].colour = 'red'), true],
    ['an unformatted date key (formats are not checked)', (d) => (d.events[0].date = 'someday'), true],
    ['a project without archived', (d) => delete d.projects[0].archived, false],
    ['a project with archived as text', (d) => (d.projects[0].archived = 'false'), false],
    ['a priority with projectId null', (d) => (d.priorities[0].projectId = null), false],
    ['a priority without completed', (d) => delete d.priorities[0].completed, false],
    ['profileName null', (d) => (d.profileName = null), false],
    ['a display range of half an hour', (d) => (d.calendarDisplay = { start: '09:00', end: '09:30' }), true],
    ['a display range without end', (d) => delete d.calendarDisplay.end, false],
    ['no focus session', (d) => delete d.focusSession, true],
    ['focusSession null', (d) => (d.focusSession = null), false],
    ['a pending session ending when it started', (d) => (d.focusSession.endedAt = d.focusSession.startedAt), true],
    ['a pending session ending 1 ms before it started', (d) => (d.focusSession.endedAt = '2026-05-04T07:59:59.999Z'), false],
    ['a pending session without endedAt', (d) => delete d.focusSession.endedAt, false],
    ['a running session', (d) => (d.focusSession = { status: 'running', startedAt: '2026-05-04T08:00:00.000Z', projectId: 'gone' }), true],
    ['a running session that carries endedAt', (d) => (d.focusSession.status = 'running'), false],
    ['a session whose start is not a date', (d) => (d.focusSession.startedAt = 'soon'), false],
    ['a session with title null', (d) => (d.focusSession.title = null), false],
    ['an unknown status', (d) => (d.focusSession.status = 'paused'), false],
    ['events that are an object', (d) => (d.events = {}), false],
    ['an unknown member on appData', (d) => (d.theme = 'dark'), true],
  ])('%s → %s', (_, edit, expected) => {
    expect(isValidAppData(changed(edit))).toBe(expected);
  });

  it.each([null, [], 'appData', 1])('rejects %o', (value) => {
    expect(isValidAppData(value)).toBe(false);
  });
});
