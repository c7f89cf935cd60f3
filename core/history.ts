// Undo and redo over the schedule. The history keeps whole appData values:
// they are immutable and share every untouched record with their neighbours,
// so a step costs a few arrays, and an undo gives back exactly what was there.
// The running focus timer and the profile name are not part of the schedule:
// stepping back or forth keeps them as they are now.

import type { AppData } from './records';
import type { ScheduleAction } from './reducer';

export const HISTORY_LIMIT = 100;

export interface HistoryStep {
  /** The schedule before the change. */
  before: AppData;
  /** The schedule right after it. */
  after: AppData;
  /** What the change was, for the notices that name it. */
  label?: HistoryLabel;
}

export type HistoryLabel = { kind: 'deleted'; title: string } | { kind: 'changed' };

export interface UndoHistory {
  past: readonly HistoryStep[];
  future: readonly HistoryStep[];
  limit: number;
}

export function emptyHistory(limit = HISTORY_LIMIT): UndoHistory {
  return { past: [], future: [], limit };
}

// The timer's progress and the profile name are not schedule changes.
const UNRECORDED: ReadonlySet<ScheduleAction['type']> = new Set([
  'focus.start',
  'focus.end',
  'focus.continue',
  'focus.discard',
  'profile.rename',
]);

export function isRecordedAction(action: ScheduleAction): boolean {
  return !UNRECORDED.has(action.type);
}

/** The label of a recorded action: deletions name what went. */
export function labelOfAction(before: AppData, action: ScheduleAction): HistoryLabel {
  if (action.type === 'calendar.delete') {
    const gone = before.events.find((e) => e.id === action.eventId);
    if (gone) return { kind: 'deleted', title: gone.title };
  }
  if (action.type === 'recurrence.apply' && action.command.change?.kind === 'delete') {
    const series = before.events.find((e) => e.id === action.command.seriesId);
    if (series) return { kind: 'deleted', title: series.title };
  }
  return { kind: 'changed' };
}

/** A change made by the user: a new step, and nothing left to redo. */
export function recordStep(history: UndoHistory, before: AppData, after: AppData, label?: HistoryLabel): UndoHistory {
  if (before === after) return history;
  const step: HistoryStep = label ? { before, after, label } : { before, after };
  const past = [...history.past, step];
  if (past.length > history.limit) past.splice(0, past.length - history.limit);
  return { ...history, past, future: [] };
}

/** `target` with the members that history does not govern taken from `current`. */
export function withLiveMembers(target: AppData, current: AppData): AppData {
  if (target.focusSession === current.focusSession && target.profileName === current.profileName) return target;
  const { focusSession: _old, ...rest } = target;
  const merged: AppData = { ...rest, profileName: current.profileName };
  if (current.focusSession !== undefined) merged.focusSession = current.focusSession;
  return merged;
}

export interface HistoryMove {
  history: UndoHistory;
  appData: AppData;
  step: HistoryStep;
}

/** One step back from `current`, or undefined when there is none. */
export function undoStep(history: UndoHistory, current: AppData): HistoryMove | undefined {
  const step = history.past.at(-1);
  if (step === undefined) return undefined;
  return {
    history: { ...history, past: history.past.slice(0, -1), future: [...history.future, step] },
    appData: withLiveMembers(step.before, current),
    step,
  };
}

/** The step last undone, again; undefined when there is none. */
export function redoStep(history: UndoHistory, current: AppData): HistoryMove | undefined {
  const step = history.future.at(-1);
  if (step === undefined) return undefined;
  return {
    history: { ...history, past: [...history.past, step], future: history.future.slice(0, -1) },
    appData: withLiveMembers(step.after, current),
    step,
  };
}
