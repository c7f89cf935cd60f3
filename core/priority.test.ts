import { describe, expect, it } from 'vitest';
import {
  computePriorityStats,
  defaultPriority,
  priorityFigures,
  priorityProjectFor,
  priorityTimeText,
  savedPriority,
  shownPriority,
} from './priority';
import type { CalendarEvent, Project, WeeklyPriority } from './records';

const MONDAY = '2026-03-02';

function focus(id: string, date: string, duration: number, projectId = 'p', fields: Partial<CalendarEvent> = {}): CalendarEvent {
  return { id, date, start: '09:00', duration, title: id, type: 'focus', note: '', projectId, ...fields };
}

function project(id: string, archived = false): Project {
  return { id, name: id, description: '', color: '#6f8d73', archived, createdAt: '2026-01-01T00:00:00.000Z' };
}

const linked: WeeklyPriority = { weekStart: MONDAY, title: 'Ship', completed: false, projectId: 'p' };

describe('the shown priority', () => {
  it('is the first stored priority of the week, else the unsaved default', () => {
    const first = { ...linked, title: 'first' };
    const priorities = [{ ...linked, weekStart: '2026-02-23' }, first, { ...linked, title: 'second' }];
    expect(savedPriority(priorities, MONDAY)).toBe(first);
    expect(savedPriority(priorities, '2026-03-09')).toBeUndefined();
    expect(shownPriority(priorities, '2026-03-09', 'Choose')).toEqual({ weekStart: '2026-03-09', title: 'Choose', completed: false });
    expect(defaultPriority(MONDAY, 'Choose')).not.toHaveProperty('projectId');
  });
});

describe('computePriorityStats', () => {
  const projects = [project('p')];

  it.each<[string, CalendarEvent[], number, number]>([
    ['30 and 45 minutes', [focus('a', MONDAY, 30), focus('b', '2026-03-08', 45)], 2, 75],
    ['one record of 120 minutes', [focus('a', '2026-03-04', 120)], 1, 120],
    ['no record', [], 0, 0],
    [
      'records of other weeks, other projects and life commitments left out',
      [
        focus('before', '2026-03-01', 60),
        focus('after', '2026-03-09', 60),
        focus('other', MONDAY, 60, 'q'),
        focus('life', MONDAY, 60, 'p', { type: 'rest' }),
      ],
      0,
      0,
    ],
    ['a daily focus series counted once per date of the week', [focus('daily', '2026-02-01', 30, 'p', { recurrence: { frequency: 'daily' } })], 7, 210],
  ])('%s', (_, events, sessions, minutes) => {
    const stats = computePriorityStats(linked, projects, events);
    expect(stats.project).toBe(projects[0]);
    expect(stats.focusRecords).toHaveLength(sessions);
    expect(stats.focusMinutes).toBe(minutes);
  });

  it('shows no project for a missing link or a deleted project, and keeps an archived one', () => {
    const events = [focus('a', MONDAY, 30)];
    expect(computePriorityStats(undefined, projects, events)).toEqual({ focusRecords: [], focusMinutes: 0 });
    expect(computePriorityStats({ ...linked, projectId: undefined }, projects, events)).toEqual({ focusRecords: [], focusMinutes: 0 });
    expect(computePriorityStats(linked, [project('q')], events)).toEqual({ focusRecords: [], focusMinutes: 0 });
    const archived = project('p', true);
    expect(computePriorityStats(linked, [archived], events)).toMatchObject({ project: archived, focusMinutes: 30 });
  });
});

describe('priorityProjectFor', () => {
  const sunday = new Date(2026, 2, 8, 22, 0);
  it.each<[string, Project[], WeeklyPriority[], Date, string | undefined]>([
    ['an active linked project, asked on the Sunday of the week', [project('p')], [linked], sunday, 'p'],
    ['an archived linked project', [project('p', true)], [linked], sunday, undefined],
    ['a link to a project that no longer exists', [project('q')], [linked], sunday, undefined],
    ['the following week', [project('p')], [linked], new Date(2026, 2, 9, 0, 0), undefined],
    ['a priority without a project', [project('p')], [{ ...linked, projectId: undefined }], sunday, undefined],
  ])('%s', (_, projects, priorities, date, expected) => {
    expect(priorityProjectFor(priorities, projects, date)).toBe(expected);
  });
});

describe('the invested-time text', () => {
  it.each([
    [75, { key: 'priorityHoursMinutes', hours: 1, minutes: 15 }],
    [120, { key: 'priorityHours', count: 2 }],
    [45, { key: 'priorityMinutes', count: 45 }],
    [0, { key: 'priorityMinutes', count: 0 }],
    [60, { key: 'priorityHours', count: 1 }],
    [601, { key: 'priorityHoursMinutes', hours: 10, minutes: 1 }],
  ])('%i minutes', (minutes, text) => {
    expect(priorityTimeText(minutes)).toEqual(text);
  });

  it('counts sessions beside the time', () => {
    const stats = computePriorityStats(linked, [project('p')], [focus('a', MONDAY, 30), focus('b', MONDAY, 45)]);
    expect(priorityFigures(stats)).toEqual({
      sessions: { key: 'prioritySegments', count: 2 },
      time: { key: 'priorityHoursMinutes', hours: 1, minutes: 15 },
    });
  });
});
