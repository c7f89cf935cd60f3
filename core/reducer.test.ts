import { describe, expect, it } from 'vitest';
import type { AppData, CalendarEvent, FocusSession, Project } from './records';
import { defaultAppData } from './records';
import { reduceAppData } from './reducer';
import type { ScheduleAction } from './reducer';

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const member of Object.values(value)) deepFreeze(member);
  }
  return value;
}

function event(id: string, fields: Partial<CalendarEvent> = {}): CalendarEvent {
  return { id, date: '2026-05-04', start: '09:00', duration: 60, title: id, type: 'rest', note: '', ...fields };
}

const project = (id: string, archived = false): Project => ({
  id,
  name: id,
  description: '',
  color: '#6f8d73',
  archived,
  createdAt: '2026-05-01T08:00:00.000Z',
});

/** Timestamp of a local wall-clock time (month counted from 0). */
const local = (year: number, month: number, day: number, hours: number, minutes: number, seconds = 0) =>
  new Date(year, month, day, hours, minutes, seconds).toISOString();

function data(fields: Partial<AppData> = {}): AppData {
  return deepFreeze({ ...defaultAppData('Guest'), ...fields });
}

/** Reduce, and check the result is plain JSON data without undefined members. */
function reduce(state: AppData, action: ScheduleAction): AppData {
  const next = reduceAppData(state, action);
  expect(JSON.parse(JSON.stringify(next))).toStrictEqual(next);
  return next;
}

const running: FocusSession = { status: 'running', startedAt: '2026-05-04T08:00:00.000Z', projectId: 'p' };
const pending: FocusSession = { ...running, status: 'pending', endedAt: '2026-05-04T09:00:00.000Z', title: 'Deep focus' };

describe('calendar actions', () => {
  const base = data({ events: [event('a'), event('b'), event('a', { title: 'dup' })] });

  it('create appends, update replaces every match in place, delete removes every match', () => {
    expect(reduce(base, { type: 'calendar.create', event: event('c') }).events.map((e) => e.id)).toEqual(['a', 'b', 'a', 'c']);
    const updated = reduce(base, { type: 'calendar.update', event: event('a', { title: 'new' }) });
    expect(updated.events.map((e) => [e.id, e.title])).toEqual([
      ['a', 'new'],
      ['b', 'b'],
      ['a', 'new'],
    ]);
    expect(reduce(base, { type: 'calendar.delete', eventId: 'a' }).events.map((e) => e.id)).toEqual(['b']);
  });

  it('update or delete of an unknown id returns the data unchanged', () => {
    expect(reduce(base, { type: 'calendar.update', event: event('zzz') })).toBe(base);
    expect(reduce(base, { type: 'calendar.delete', eventId: 'zzz' })).toBe(base);
  });

  it('display replaces the range and recurrence.apply rewrites the events', () => {
    expect(reduce(base, { type: 'calendar.display', calendarDisplay: { start: '06:00', end: '24:00' } }).calendarDisplay).toEqual({
      start: '06:00',
      end: '24:00',
    });
    const withSeries = data({ events: [event('s', { recurrence: { frequency: 'daily' } })] });
    const after = reduce(withSeries, {
      type: 'recurrence.apply',
      command: { seriesId: 's', occurrenceDate: '2026-05-05', scope: 'single', change: { kind: 'delete' } },
      generatedId: 'g',
    });
    expect(after.events[0]!.recurrence).toEqual({ frequency: 'daily', excludedDates: ['2026-05-05'] });
    const noSeries = { type: 'recurrence.apply', command: { seriesId: 'x', occurrenceDate: '2026-05-05', scope: 'single', change: { kind: 'delete' } }, generatedId: 'g' } as const;
    expect(reduce(withSeries, noSeries)).toBe(withSeries);
  });
});

describe('focus session', () => {
  it.each<[string, FocusSession | undefined, ScheduleAction, FocusSession | undefined]>([
    ['start without a session', undefined, { type: 'focus.start', startedAt: 'T0', projectId: 'p' }, { status: 'running', startedAt: 'T0', projectId: 'p' }],
    ['start without a project', undefined, { type: 'focus.start', startedAt: 'T0' }, { status: 'running', startedAt: 'T0' }],
    ['start while pending', pending, { type: 'focus.start', startedAt: 'T0' }, pending],
    ['start while running', running, { type: 'focus.start', startedAt: 'T0' }, running],
    ['end a running session', running, { type: 'focus.end', endedAt: 'T1', title: 'Deep focus' }, { ...running, status: 'pending', endedAt: 'T1', title: 'Deep focus' }],
    ['end a pending session', pending, { type: 'focus.end', endedAt: 'T1', title: 'x' }, pending],
    ['continue a pending session', pending, { type: 'focus.continue' }, { status: 'running', startedAt: running.startedAt, projectId: 'p', title: 'Deep focus' }],
    ['continue a running session', running, { type: 'focus.continue' }, running],
    ['discard a pending session', pending, { type: 'focus.discard' }, undefined],
    ['discard a running session', running, { type: 'focus.discard' }, running],
    ['end without a session', undefined, { type: 'focus.end', endedAt: 'T1', title: 'x' }, undefined],
  ])('%s', (_, session, action, expected) => {
    const state = data(session ? { focusSession: session } : {});
    const next = reduce(state, action);
    expect(next.focusSession).toEqual(expected);
    expect('focusSession' in next).toBe(expected !== undefined);
    if (expected === session) expect(next).toBe(state);
  });
});

describe('focus.save', () => {
  const projects = [project('live'), project('old', true)];
  const save = (startedAt: string, endedAt: string, fields: Partial<Extract<ScheduleAction, { type: 'focus.save' }>> = {}): ScheduleAction => ({
    type: 'focus.save',
    eventId: 'f1',
    startedAt,
    endedAt,
    title: ' Deep focus ',
    note: '29 minutes of deep focus',
    ...fields,
  });

  it.each([
    ['drops the seconds of the start and rounds the minutes', local(2026, 4, 4, 10, 0, 50), local(2026, 4, 4, 10, 30, 10), '2026-05-04', '10:00', 29],
    ['stores at least one minute', local(2026, 4, 4, 10, 0, 0), local(2026, 4, 4, 10, 0, 20), '2026-05-04', '10:00', 1],
    ['dates a session across midnight on its first day', local(2026, 4, 4, 23, 50), local(2026, 4, 5, 0, 20), '2026-05-04', '23:50', 30],
    ['uses local time on the day clocks move', local(2026, 2, 29, 3, 15), local(2026, 2, 29, 4, 0), '2026-03-29', '03:15', 45],
  ])('%s', (_, startedAt, endedAt, date, start, duration) => {
    const state = data({ focusSession: pending, projects });
    const next = reduce(state, save(startedAt, endedAt));
    expect(next.events).toEqual([{ id: 'f1', date, start, duration, title: 'Deep focus', type: 'focus', note: '29 minutes of deep focus' }]);
    expect('focusSession' in next).toBe(false);
  });

  it.each<[string, FocusSession | undefined, ScheduleAction]>([
    ['an end equal to the start', pending, save('2026-05-04T08:00:00.000Z', '2026-05-04T08:00:00.000Z')],
    ['an end before the start', pending, save('2026-05-04T08:00:00.000Z', '2026-05-04T07:00:00.000Z')],
    ['a title of spaces', pending, save('2026-05-04T08:00:00.000Z', '2026-05-04T09:00:00.000Z', { title: '   ' })],
    ['an unreadable time', pending, save('later', '2026-05-04T09:00:00.000Z')],
    ['a running session', running, save('2026-05-04T08:00:00.000Z', '2026-05-04T09:00:00.000Z')],
    ['no session', undefined, save('2026-05-04T08:00:00.000Z', '2026-05-04T09:00:00.000Z')],
  ])('with %s changes nothing', (_, session, action) => {
    const state = data({ ...(session ? { focusSession: session } : {}), projects });
    expect(reduce(state, action)).toBe(state);
  });

  it.each([
    ['an existing project', 'live', 'live'],
    ['an archived project', 'old', 'old'],
    ['a deleted project', 'gone', undefined],
    ['no project', undefined, undefined],
  ])('links %s only when it exists', (_, projectId, expected) => {
    const state = data({ focusSession: pending, projects });
    const [record] = reduce(state, save('2026-05-04T08:00:00.000Z', '2026-05-04T09:00:00.000Z', projectId ? { projectId } : {})).events;
    expect(record!.projectId).toBe(expected);
    expect('projectId' in record!).toBe(expected !== undefined);
  });

  it('focus.log appends the given record', () => {
    const record = event('log', { type: 'focus', duration: 45 });
    expect(reduce(data({ events: [event('a')] }), { type: 'focus.log', event: record }).events).toEqual([event('a'), record]);
  });
});

describe('projects, priorities and profile', () => {
  it('project.save replaces in place or appends', () => {
    const state = data({ projects: [project('a'), project('b')] });
    const renamed = { ...project('a'), name: 'Renamed' };
    expect(reduce(state, { type: 'project.save', project: renamed }).projects).toEqual([renamed, project('b')]);
    expect(reduce(state, { type: 'project.save', project: project('c') }).projects.map((p) => p.id)).toEqual(['a', 'b', 'c']);
  });

  it('project.toggleArchive flips the flag of that project only', () => {
    const state = data({ projects: [project('a'), project('b', true)], events: [event('e', { projectId: 'a' })] });
    const next = reduce(state, { type: 'project.toggleArchive', projectId: 'b' });
    expect(next.projects.map((p) => p.archived)).toEqual([false, false]);
    expect(next.events).toBe(state.events);
    expect(reduce(state, { type: 'project.toggleArchive', projectId: 'zzz' })).toBe(state);
  });

  it('project.delete unlinks events and priorities but keeps them and the session link', () => {
    const state = data({
      projects: [project('a'), project('b')],
      events: [event('f1', { type: 'focus', projectId: 'a' }), event('f2', { type: 'focus', projectId: 'b' }), event('x')],
      priorities: [{ weekStart: '2026-05-04', title: 'Write', completed: false, projectId: 'a' }],
      focusSession: { ...running, projectId: 'a' },
    });
    const next = reduce(state, { type: 'project.delete', projectId: 'a' });
    expect(next.projects.map((p) => p.id)).toEqual(['b']);
    expect(next.events).toEqual([event('f1', { type: 'focus' }), event('f2', { type: 'focus', projectId: 'b' }), event('x')]);
    expect(next.priorities).toEqual([{ weekStart: '2026-05-04', title: 'Write', completed: false }]);
    expect(next.focusSession).toEqual({ ...running, projectId: 'a' });
  });

  it('priority.update replaces the week and moves it to the end', () => {
    const state = data({
      priorities: [
        { weekStart: '2026-05-04', title: 'Old', completed: false },
        { weekStart: '2026-05-11', title: 'Next', completed: false },
      ],
    });
    const next = reduce(state, { type: 'priority.update', priority: { weekStart: '2026-05-04', title: 'New', completed: true } });
    expect(next.priorities).toEqual([
      { weekStart: '2026-05-11', title: 'Next', completed: false },
      { weekStart: '2026-05-04', title: 'New', completed: true },
    ]);
  });

  it('profile.rename sets the name and an unknown action changes nothing', () => {
    const state = data();
    expect(reduce(state, { type: 'profile.rename', name: 'Mira' }).profileName).toBe('Mira');
    expect(reduceAppData(state, { type: 'calendar.move' } as unknown as ScheduleAction)).toBe(state);
  });
});

describe('calendar.import', () => {
  const imported = (id: string): CalendarEvent => ({ id, date: '2026-05-01', start: '09:00', duration: 30, title: id, type: 'life', note: '' });
  const project: Project = { id: 'np', name: 'New', description: '', color: '#6f8d73', archived: false, createdAt: '2026-01-01T00:00:00.000Z' };

  it('adds a whole file in one change and leaves out records whose id is taken', () => {
    const start = { ...defaultAppData('Me'), events: [imported('kept')] };
    const next = reduceAppData(start, { type: 'calendar.import', events: [imported('kept'), imported('a'), imported('b')], projects: [project] });
    expect(next.events.map((e) => e.id)).toEqual(['kept', 'a', 'b']);
    expect(next.events[0]).toBe(start.events[0]);
    expect(next.projects).toEqual([project]);
  });

  it('returns the same document when nothing is new', () => {
    const start = { ...defaultAppData('Me'), events: [imported('kept')], projects: [project] };
    expect(reduceAppData(start, { type: 'calendar.import', events: [imported('kept')], projects: [project] })).toBe(start);
  });
});
