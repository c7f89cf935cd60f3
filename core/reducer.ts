// Every change to appData is one of these actions, applied by reduceAppData.
// Identifiers arrive inside the actions, so the same data and action always
// give the same result. When an action changes nothing, the same object is
// returned.

import { timestampToDateKey, timestampToTime } from './dates';
import { omit } from './objects';
import type { AppData, CalendarDisplay, CalendarEvent, Project, Timestamp, WeeklyPriority } from './records';
import { applyRecurrenceCommand } from './seriesEdits';
import { carryOutcomes, setOutcome } from './outcomes';
import type { LifeSettings, Outcome } from './records';
import type { RecurrenceCommand } from './seriesEdits';

export type ScheduleAction =
  | { type: 'calendar.create'; event: CalendarEvent }
  | { type: 'calendar.update'; event: CalendarEvent }
  | { type: 'calendar.delete'; eventId: string }
  | { type: 'calendar.display'; calendarDisplay: CalendarDisplay }
  | { type: 'calendar.overlapLayout'; overlapLayout: 'grouped' | 'sideBySide' }
  | { type: 'recurrence.apply'; command: RecurrenceCommand; generatedId: string }
  | { type: 'focus.start'; startedAt: Timestamp; projectId?: string }
  | { type: 'focus.end'; endedAt: Timestamp; title: string }
  | { type: 'focus.continue' }
  | { type: 'focus.discard' }
  | {
      type: 'focus.save';
      eventId: string;
      startedAt: Timestamp;
      endedAt: Timestamp;
      title: string;
      note: string;
      projectId?: string;
    }
  | { type: 'focus.log'; event: CalendarEvent }
  | { type: 'project.save'; project: Project }
  | { type: 'project.toggleArchive'; projectId: string }
  | { type: 'project.delete'; projectId: string }
  | { type: 'priority.update'; priority: WeeklyPriority }
  | { type: 'profile.rename'; name: string }
  | { type: 'calendar.import'; events: CalendarEvent[]; projects: Project[] }
  | { type: 'outcome.mark'; eventId: string; date: string; outcome: Outcome | null }
  | { type: 'life.settings'; settings: LifeSettings }
  | { type: 'reminders.sent'; reminded: string[] };

export type ScheduleActionType = ScheduleAction['type'];

export type Dispatch = (action: ScheduleAction) => void;

function withEvents(data: AppData, events: CalendarEvent[]): AppData {
  return events === data.events ? data : { ...data, events };
}

function unlinkProject<T extends { projectId?: string }>(records: T[], projectId: string): T[] {
  if (!records.some((r) => r.projectId === projectId)) return records;
  return records.map((r) => (r.projectId === projectId ? (omit(r, 'projectId') as T) : r));
}

/** The focus record a confirmed timed session becomes, or undefined when it cannot be saved. */
function timedFocusRecord(data: AppData, action: Extract<ScheduleAction, { type: 'focus.save' }>): CalendarEvent | undefined {
  const title = action.title.trim();
  const elapsed = Date.parse(action.endedAt) - Date.parse(action.startedAt);
  if (title === '' || !Number.isFinite(elapsed) || elapsed <= 0) return undefined;
  const record: CalendarEvent = {
    id: action.eventId,
    date: timestampToDateKey(action.startedAt),
    start: timestampToTime(action.startedAt),
    duration: Math.max(1, Math.round(elapsed / 60_000)),
    title,
    type: 'focus',
    note: action.note,
  };
  if (action.projectId !== undefined && data.projects.some((p) => p.id === action.projectId)) {
    record.projectId = action.projectId;
  }
  return record;
}

/** A whole calendar file in one change; records whose id is already taken are left out. */
function importRecords(data: AppData, events: CalendarEvent[], projects: Project[]): AppData {
  const eventIds = new Set(data.events.map((e) => e.id));
  const projectIds = new Set(data.projects.map((p) => p.id));
  const newEvents = events.filter((e) => !eventIds.has(e.id));
  const newProjects = projects.filter((p) => !projectIds.has(p.id));
  if (newEvents.length === 0 && newProjects.length === 0) return data;
  return { ...data, events: [...data.events, ...newEvents], projects: [...data.projects, ...newProjects] };
}

export function reduceAppData(data: AppData, action: ScheduleAction): AppData {
  const session = data.focusSession;
  switch (action.type) {
    case 'calendar.create':
    case 'focus.log':
      return { ...data, events: [...data.events, action.event] };

    case 'calendar.update': {
      if (!data.events.some((e) => e.id === action.event.id)) return data;
      return carryOutcomes(data, { ...data, events: data.events.map((e) => (e.id === action.event.id ? action.event : e)) });
    }

    case 'calendar.delete': {
      if (!data.events.some((e) => e.id === action.eventId)) return data;
      return carryOutcomes(data, { ...data, events: data.events.filter((e) => e.id !== action.eventId) });
    }

    case 'calendar.display':
      return { ...data, calendarDisplay: action.calendarDisplay };

    case 'calendar.overlapLayout':
      if (data.overlapLayout === action.overlapLayout) return data;
      return { ...data, overlapLayout: action.overlapLayout };

    case 'recurrence.apply':
      return carryOutcomes(data, withEvents(data, applyRecurrenceCommand(data.events, action.command, action.generatedId)), action);

    case 'focus.start': {
      if (session !== undefined) return data;
      const started: AppData['focusSession'] = { status: 'running', startedAt: action.startedAt };
      if (action.projectId !== undefined) started.projectId = action.projectId;
      return { ...data, focusSession: started };
    }

    case 'focus.end':
      if (session?.status !== 'running') return data;
      return { ...data, focusSession: { ...session, status: 'pending', endedAt: action.endedAt, title: action.title } };

    case 'focus.continue':
      if (session?.status !== 'pending') return data;
      return { ...data, focusSession: { ...omit(session, 'endedAt'), status: 'running' } };

    case 'focus.discard':
      if (session?.status !== 'pending') return data;
      return omit(data, 'focusSession');

    case 'focus.save': {
      if (session?.status !== 'pending') return data;
      const record = timedFocusRecord(data, action);
      if (record === undefined) return data;
      return { ...omit(data, 'focusSession'), events: [...data.events, record] };
    }

    case 'project.save': {
      const { project } = action;
      if (!data.projects.some((p) => p.id === project.id)) return { ...data, projects: [...data.projects, project] };
      return { ...data, projects: data.projects.map((p) => (p.id === project.id ? project : p)) };
    }

    case 'project.toggleArchive': {
      if (!data.projects.some((p) => p.id === action.projectId)) return data;
      return {
        ...data,
        projects: data.projects.map((p) => (p.id === action.projectId ? { ...p, archived: !p.archived } : p)),
      };
    }

    case 'project.delete':
      // A running or pending session keeps its link until it is saved.
      return {
        ...data,
        projects: data.projects.filter((p) => p.id !== action.projectId),
        events: unlinkProject(data.events, action.projectId),
        priorities: unlinkProject(data.priorities, action.projectId),
      };

    case 'priority.update':
      return {
        ...data,
        priorities: [...data.priorities.filter((p) => p.weekStart !== action.priority.weekStart), action.priority],
      };

    case 'profile.rename':
      return { ...data, profileName: action.name };

    case 'calendar.import':
      return importRecords(data, action.events, action.projects);

    case 'outcome.mark':
      return { ...data, outcomes: setOutcome(data.outcomes ?? [], { eventId: action.eventId, date: action.date }, action.outcome) };

    case 'life.settings':
      return { ...data, lifeSettings: action.settings };

    case 'reminders.sent':
      return { ...data, remindedOccurrences: action.reminded };

    default: {
      // The union is closed: a new action type must be handled above.
      const unknown: never = action;
      void unknown;
      return data;
    }
  }
}
