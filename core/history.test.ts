import { describe, expect, it } from 'vitest';
import {
  emptyHistory,
  isRecordedAction,
  labelOfAction,
  recordStep,
  redoStep,
  undoStep,
  type UndoHistory,
} from './history';
import type { AppData, CalendarEvent } from './records';
import { defaultAppData } from './records';
import { reduceAppData, type ScheduleAction } from './reducer';

// The saved form: members in ascending order, as the host writes them.
function savedForm(value: unknown): string {
  return JSON.stringify(value, (_key, member: unknown) => {
    if (typeof member !== 'object' || member === null || Array.isArray(member)) return member;
    return Object.fromEntries(Object.entries(member).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
  });
}

const event = (id: string, fields: Partial<CalendarEvent> = {}): CalendarEvent => ({
  id,
  date: '2026-05-05',
  start: '10:00',
  duration: 60,
  title: id,
  type: 'rest',
  note: '',
  ...fields,
});

const walk = event('walk', { title: 'Walk' });
const yoga = event('yoga', { title: 'Yoga', type: 'health', recurrence: { frequency: 'weekly' } });

function start(): AppData {
  return { ...defaultAppData('Guest'), events: [walk, yoga] };
}

interface Session {
  data: AppData;
  history: UndoHistory;
  /** Saved form after each applied action, index 0 being the start. */
  saved: string[];
}

function play(actions: ScheduleAction[], limit?: number): Session {
  let data = start();
  let history = emptyHistory(limit);
  const saved = [savedForm(data)];
  for (const action of actions) {
    const next = reduceAppData(data, action);
    if (isRecordedAction(action)) history = recordStep(history, data, next, labelOfAction(data, action));
    data = next;
    saved.push(savedForm(data));
  }
  return { data, history, saved };
}

function undo(session: Session): Session {
  const move = undoStep(session.history, session.data);
  expect(move).toBeDefined();
  return { ...session, data: move!.appData, history: move!.history };
}

function redo(session: Session): Session {
  const move = redoStep(session.history, session.data);
  expect(move).toBeDefined();
  return { ...session, data: move!.appData, history: move!.history };
}

const moveWalk: ScheduleAction = { type: 'calendar.update', event: { ...walk, date: '2026-05-06', start: '14:30' } };
const sequences: { name: string; actions: ScheduleAction[] }[] = [
  { name: 'create', actions: [{ type: 'calendar.create', event: event('tea', { title: 'Tea' }) }] },
  { name: 'move then resize', actions: [moveWalk, { type: 'calendar.update', event: { ...walk, duration: 90 } }] },
  { name: 'delete', actions: [{ type: 'calendar.delete', eventId: 'walk' }] },
  {
    name: 'one occurrence moved',
    actions: [
      {
        type: 'recurrence.apply',
        command: {
          seriesId: 'yoga',
          occurrenceDate: '2026-05-12',
          scope: 'single',
          change: { kind: 'save', draft: { ...yoga, id: undefined, date: '2026-05-13', start: '08:00' } as never },
        },
        generatedId: 'moved',
      },
    ],
  },
  {
    name: 'series cut from a date',
    actions: [
      {
        type: 'recurrence.apply',
        command: { seriesId: 'yoga', occurrenceDate: '2026-05-19', scope: 'future', change: { kind: 'delete' } },
        generatedId: 'unused',
      },
    ],
  },
  {
    name: 'projects, priorities and the range',
    actions: [
      {
        type: 'project.save',
        project: { id: 'p', name: 'Book', description: '', color: '#6f8d73', archived: false, createdAt: '2026-05-01T08:00:00.000Z' },
      },
      { type: 'priority.update', priority: { weekStart: '2026-05-04', title: 'Chapter', completed: false, projectId: 'p' } },
      { type: 'project.delete', projectId: 'p' },
      { type: 'calendar.display', calendarDisplay: { start: '07:00', end: '22:00' } },
    ],
  },
  {
    name: 'focus logged',
    actions: [{ type: 'focus.log', event: event('f', { type: 'focus', title: 'Draft' }) }],
  },
];

describe('undo history', () => {
  it.each(sequences)('$name: each undo gives back the saved form before, each redo the one after', ({ actions }) => {
    let session = play(actions);
    const last = session.saved.length - 1;
    for (let i = last; i > 0; i -= 1) {
      session = undo(session);
      expect(savedForm(session.data)).toBe(session.saved[i - 1]);
    }
    expect(undoStep(session.history, session.data)).toBeUndefined();
    for (let i = 1; i <= last; i += 1) {
      session = redo(session);
      expect(savedForm(session.data)).toBe(session.saved[i]);
    }
    expect(redoStep(session.history, session.data)).toBeUndefined();
  });

  it('a new change after an undo drops what could be redone', () => {
    let session = undo(play([moveWalk, { type: 'calendar.delete', eventId: 'yoga' }]));
    expect(session.history.future).toHaveLength(1);
    const next = reduceAppData(session.data, { type: 'calendar.delete', eventId: 'walk' });
    session = { ...session, history: recordStep(session.history, session.data, next), data: next };
    expect(session.history.future).toHaveLength(0);
    expect(redoStep(session.history, session.data)).toBeUndefined();
    session = undo(session);
    expect(savedForm(session.data)).toBe(savedForm(reduceAppData(start(), moveWalk)));
  });

  it('keeps the latest steps up to its limit', () => {
    const actions: ScheduleAction[] = Array.from({ length: 5 }, (_, i) => ({
      type: 'calendar.update',
      event: { ...walk, duration: 60 + 15 * (i + 1) },
    }));
    let session = play(actions, 3);
    expect(session.history.past).toHaveLength(3);
    for (let i = 0; i < 3; i += 1) session = undo(session);
    expect(session.data.events[0]!.duration).toBe(90);
    expect(undoStep(session.history, session.data)).toBeUndefined();
  });

  it('holds a hundred steps by default', () => {
    const actions: ScheduleAction[] = Array.from({ length: 120 }, (_, i) => ({
      type: 'calendar.update',
      event: { ...walk, duration: 15 + i },
    }));
    expect(play(actions).history.past).toHaveLength(100);
  });

  it('a change that changes nothing is not a step', () => {
    const data = start();
    expect(recordStep(emptyHistory(), data, data).past).toHaveLength(0);
  });

  it('leaves the running timer and the profile name as they are now', () => {
    const session = play([
      moveWalk,
      { type: 'focus.start', startedAt: '2026-05-05T08:00:00.000Z' },
      { type: 'profile.rename', name: 'Mira' },
    ]);
    expect(session.history.past).toHaveLength(1);
    const back = undo(session);
    expect(back.data.events).toEqual(start().events);
    expect(back.data.focusSession).toEqual({ status: 'running', startedAt: '2026-05-05T08:00:00.000Z' });
    expect(back.data.profileName).toBe('Mira');
    const forth = redo({ ...back, data: reduceAppData(back.data, { type: 'focus.end', endedAt: '2026-05-05T09:00:00.000Z', title: 'T' }) });
    expect(forth.data.focusSession?.status).toBe('pending');
    expect(forth.data.events[0]!.start).toBe('14:30');
  });

  it.each([
    [{ type: 'calendar.delete', eventId: 'walk' }, { kind: 'deleted', title: 'Walk' }],
    [
      { type: 'recurrence.apply', command: { seriesId: 'yoga', occurrenceDate: '2026-05-12', scope: 'single', change: { kind: 'delete' } }, generatedId: 'g' },
      { kind: 'deleted', title: 'Yoga' },
    ],
    [{ type: 'calendar.delete', eventId: 'nothing' }, { kind: 'changed' }],
    [moveWalk, { kind: 'changed' }],
  ] as [ScheduleAction, unknown][])('labels %j', (action, label) => {
    expect(labelOfAction(start(), action)).toEqual(label);
  });
});
