import { describe, expect, it } from 'vitest';
import { newEventDraft } from '@core/eventDraft';
import type { CalendarEvent, EventDraft, Occurrence } from '@core/records';
import { defaultAppData } from '@core/records';
import { expandOccurrences } from '@core/recurrence';
import { reduceAppData } from '@core/reducer';
import type { ScheduleAction } from '@core/reducer';
import { createEventEditController } from './eventEdit';

const SERIES: CalendarEvent = {
  id: 'series',
  date: '2026-05-04',
  start: '07:00',
  duration: 30,
  title: 'Stretch',
  type: 'health',
  note: '',
  recurrence: { frequency: 'daily', excludedDates: ['2026-05-05'] },
};
const DETACHED: CalendarEvent = {
  id: 'moved',
  date: '2026-05-06',
  start: '08:00',
  duration: 30,
  title: 'Stretch later',
  type: 'health',
  note: '',
  recurrenceSourceId: 'series',
  recurrenceOriginalDate: '2026-05-05',
};
const FOCUS: CalendarEvent = { id: 'focus', date: '2026-05-04', start: '10:00', duration: 45, title: 'Write', type: 'focus', note: '', projectId: 'p' };

/** A controller wired to a real reducer, with ids id-1, id-2, … */
function setup(events: CalendarEvent[] = [SERIES, DETACHED, FOCUS]) {
  let appData = { ...defaultAppData('Guest'), events };
  const dispatched: ScheduleAction[] = [];
  let n = 0;
  const controller = createEventEditController({
    dispatch: (action) => {
      dispatched.push(action);
      appData = reduceAppData(appData, action);
    },
    newId: () => `id-${++n}`,
    getEvents: () => appData.events,
  });
  const occurrence = (id: string): Occurrence => expandOccurrences(appData.events, '2026-05-04', '2026-05-10').find((o) => o.id === id)!;
  return { controller, dispatched, occurrence, events: () => appData.events };
}

function form(initial: EventDraft, changes: Partial<EventDraft> = {}): EventDraft {
  return { ...initial, ...changes };
}

describe('what may be saved', () => {
  it('the controller refuses a form that cannot be saved, so nothing unreadable is stored', () => {
    const { controller, dispatched } = setup([]);
    controller.openLifeDraft('2026-05-07');
    const initial = controller.getSnapshot().eventModal!.initial;
    expect(controller.saveEvent(form(initial, { title: 'Walk', duration: Infinity }))).toBe(false);
    expect(controller.saveEvent(form(initial, { title: ' ', duration: 60 }))).toBe(false);
    expect(dispatched).toEqual([]);
    expect(controller.getSnapshot().eventModal).toBeDefined();
  });
});

describe('new life commitments', () => {
  it('opens a draft with the defaults and creates the event under a new id', () => {
    const { controller, dispatched, events } = setup([]);
    controller.openLifeDraft('2026-05-07');
    const initial = controller.getSnapshot().eventModal!.initial;
    expect(initial).toEqual(newEventDraft('2026-05-07'));
    expect(initial).toEqual({ date: '2026-05-07', start: '10:00', duration: 60, title: '', note: '', type: 'rest' });

    expect(controller.saveEvent(form(initial, { title: '  Lunch ' }))).toBe(true);
    expect(dispatched).toEqual([{ type: 'calendar.create', event: { ...initial, title: 'Lunch', id: 'id-1' } }]);
    expect(events()).toHaveLength(1);
    expect(controller.getSnapshot()).toEqual({});
  });

  it('creating a focus record from the editor returns false', () => {
    const { controller, dispatched } = setup([]);
    controller.openLifeDraft('2026-05-07', '14:00', 90);
    const initial = controller.getSnapshot().eventModal!.initial;
    expect(initial).toMatchObject({ start: '14:00', duration: 90 });
    expect(controller.saveEvent(form(initial, { title: 'Deep work', type: 'focus' }))).toBe(false);
    expect(dispatched.map((a) => a.type)).toEqual(['calendar.create']);
  });

  it('deleting an unsaved draft does nothing', () => {
    const { controller, dispatched } = setup([]);
    controller.openLifeDraft('2026-05-07');
    controller.deleteEvent();
    expect(dispatched).toEqual([]);
    expect(controller.getSnapshot().eventModal).toBeDefined();
  });
});

describe('one-off events', () => {
  it('updates the stored event with the form fields only, keeping its project', () => {
    const { controller, dispatched, occurrence } = setup();
    controller.openOccurrence(occurrence('focus'));
    const initial = controller.getSnapshot().eventModal!.initial;
    expect(initial).toBe(FOCUS);
    const edited = { ...occurrence('focus'), type: 'rest' as const, title: 'Rest', colour: 'red' };
    expect(controller.saveEvent(edited)).toBe(false);
    expect(dispatched).toEqual([{ type: 'calendar.update', event: { ...FOCUS, type: 'rest', title: 'Rest' } }]);
    expect(controller.getSnapshot().eventModal).toBeUndefined();
  });

  it('deletes the stored event and closes', () => {
    const { controller, dispatched, occurrence, events } = setup();
    controller.openOccurrence(occurrence('focus'));
    controller.deleteEvent();
    expect(dispatched).toEqual([{ type: 'calendar.delete', eventId: 'focus' }]);
    expect(events().map((e) => e.id)).toEqual(['series', 'moved']);
    expect(controller.getSnapshot()).toEqual({});
  });

  it('opens on the occurrence itself when no stored event matches', () => {
    const { controller, occurrence } = setup();
    const orphan = { ...occurrence('focus'), sourceId: 'gone' };
    controller.openOccurrence(orphan);
    expect(controller.getSnapshot().eventModal).toEqual({ initial: orphan });
  });
});

describe('occurrences of a series', () => {
  it('opens a generated occurrence with its series as source', () => {
    const { controller, occurrence } = setup();
    const clicked = occurrence('series@2026-05-07');
    controller.openOccurrence(clicked);
    expect(controller.getSnapshot().eventModal).toEqual({ initial: { ...clicked, recurrence: SERIES.recurrence }, occurrence: clicked, source: SERIES });
  });

  it('opens a detached occurrence with the series rule and the series as source', () => {
    const { controller, occurrence } = setup();
    const clicked = occurrence('moved');
    controller.openOccurrence(clicked);
    const modal = controller.getSnapshot().eventModal!;
    expect(modal.source).toBe(SERIES);
    expect(modal.initial.recurrence).toEqual(SERIES.recurrence);
    expect(modal.occurrence!.occurrenceDate).toBe('2026-05-05');
  });

  it('delete waits for a scope, then applies it with a generated id', () => {
    const { controller, dispatched, occurrence, events } = setup();
    controller.openOccurrence(occurrence('series@2026-05-07'));
    controller.deleteEvent();
    expect(dispatched).toEqual([]);
    expect(controller.getSnapshot().scopeAction).toEqual({ kind: 'delete' });

    controller.applyScope('single');
    expect(dispatched).toEqual([
      {
        type: 'recurrence.apply',
        command: { seriesId: 'series', occurrenceDate: '2026-05-07', scope: 'single', change: { kind: 'delete' } },
        generatedId: 'id-1',
      },
    ]);
    expect(events()[0]!.recurrence!.excludedDates).toEqual(['2026-05-05', '2026-05-07']);
    expect(controller.getSnapshot()).toEqual({});
  });

  it('save waits for a scope; cancelling keeps the editor and its content', () => {
    const { controller, dispatched, occurrence } = setup();
    controller.openOccurrence(occurrence('moved'));
    const { initial, ...rest } = controller.getSnapshot().eventModal!;
    const edited = form(initial, { title: ' Stretch at eight ' });
    expect(controller.saveEvent(edited)).toBe(false);
    expect(dispatched).toEqual([]);
    expect(controller.getSnapshot().scopeAction).toEqual({
      kind: 'save',
      draft: {
        date: '2026-05-06',
        start: '08:00',
        duration: 30,
        title: 'Stretch at eight',
        type: 'health',
        note: '',
        recurrence: SERIES.recurrence,
        recurrenceSourceId: 'series',
        recurrenceOriginalDate: '2026-05-05',
      },
    });
    controller.cancelScope();
    expect(controller.getSnapshot()).toEqual({ eventModal: { initial, ...rest } });
  });

  it('re-editing a detached occurrence for this occurrence only keeps its id', () => {
    const { controller, occurrence, events } = setup();
    controller.openOccurrence(occurrence('moved'));
    controller.saveEvent(form(controller.getSnapshot().eventModal!.initial, { start: '09:00' }));
    controller.applyScope('single');
    expect(events().map((e) => [e.id, e.start])).toEqual([
      ['focus', '10:00'],
      ['series', '07:00'],
      ['moved', '09:00'],
    ]);
  });

  it('applyScope without a pending change does nothing', () => {
    const { controller, dispatched, occurrence } = setup();
    controller.openOccurrence(occurrence('series@2026-05-07'));
    controller.applyScope('series');
    expect(dispatched).toEqual([]);
    expect(controller.getSnapshot().eventModal).toBeDefined();
  });

  it('closing the editor drops a pending scope so another editor cannot apply it', () => {
    const { controller, dispatched, occurrence } = setup();
    controller.openOccurrence(occurrence('series@2026-05-07'));
    controller.deleteEvent();
    controller.closeEvent();
    expect(controller.getSnapshot()).toEqual({});
    controller.openOccurrence(occurrence('series@2026-05-08'));
    controller.applyScope('series');
    expect(dispatched).toEqual([]);
  });

  it('resetTaskSurface closes the editor and clears the scope, leaving the priority editor', () => {
    const { controller, occurrence } = setup();
    const priority = { weekStart: '2026-05-04', title: 'Write', completed: false };
    controller.editPriority(priority);
    controller.openOccurrence(occurrence('series@2026-05-07'));
    controller.deleteEvent();
    controller.resetTaskSurface();
    expect(controller.getSnapshot()).toEqual({ priorityModal: priority });
  });
});

describe('priority editor and subscriptions', () => {
  it('updates, edits, saves and closes the weekly priority', () => {
    const { controller, dispatched } = setup([]);
    const priority = { weekStart: '2026-05-04', title: 'Write', completed: false };
    controller.updatePriority({ ...priority, completed: true });
    controller.editPriority(priority);
    expect(controller.getSnapshot().priorityModal).toBe(priority);
    controller.savePriority({ ...priority, title: 'Write more' });
    expect(controller.getSnapshot()).toEqual({});
    controller.editPriority(priority);
    controller.closePriority();
    expect(controller.getSnapshot()).toEqual({});
    expect(dispatched).toEqual([
      { type: 'priority.update', priority: { ...priority, completed: true } },
      { type: 'priority.update', priority: { ...priority, title: 'Write more' } },
    ]);
  });

  it('notifies subscribers with a new snapshot on each change until they unsubscribe', () => {
    const { controller } = setup([]);
    const seen: unknown[] = [];
    const unsubscribe = controller.subscribe(() => seen.push(controller.getSnapshot()));
    controller.openLifeDraft('2026-05-07');
    controller.closeEvent();
    controller.closeEvent();
    unsubscribe();
    controller.openLifeDraft('2026-05-08');
    expect(seen).toHaveLength(2);
    expect(seen[0]).not.toBe(seen[1]);
  });
});
