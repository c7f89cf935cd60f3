// The weekly priority: one per week, looked up by the week's Monday, never
// carried over to another week.

import { shiftDateKey, startOfWeek, toDateKey } from './dates';
import { projectFocus } from './projects';
import type { CalendarEvent, DateKey, Occurrence, Project, WeeklyPriority } from './records';
import { expandOccurrences } from './recurrence';

export interface PriorityStats {
  /** The linked project, archived or not; absent without a link or when it no longer exists. */
  project?: Project;
  focusRecords: Occurrence[];
  focusMinutes: number;
}

/** The week's stored priority: the first whose `weekStart` is the week's Monday key. */
export function savedPriority(priorities: readonly WeeklyPriority[], weekStartKey: DateKey): WeeklyPriority | undefined {
  return priorities.find((p) => p.weekStart === weekStartKey);
}

/** What the card works on for a week without a stored priority; `title` is the localized default. */
export function defaultPriority(weekStartKey: DateKey, title: string): WeeklyPriority {
  return { weekStart: weekStartKey, title, completed: false };
}

/** The shown priority: the stored one, or the unsaved default. */
export function shownPriority(priorities: readonly WeeklyPriority[], weekStartKey: DateKey, defaultTitle: string): WeeklyPriority {
  return savedPriority(priorities, weekStartKey) ?? defaultPriority(weekStartKey, defaultTitle);
}

/**
 * The card's figures from the occurrences of the priority's week (so a
 * recurring focus event counts once per date).
 */
export function priorityStatsOfOccurrences(
  priority: WeeklyPriority | undefined,
  projects: readonly Project[],
  weekOccurrences: readonly Occurrence[],
): PriorityStats {
  const projectId = priority?.projectId;
  const project = projectId === undefined ? undefined : projects.find((p) => p.id === projectId);
  if (project === undefined) return { focusRecords: [], focusMinutes: 0 };
  return { project, ...projectFocus(weekOccurrences, project.id) };
}

export function computePriorityStats(
  priority: WeeklyPriority | undefined,
  projects: readonly Project[],
  events: readonly CalendarEvent[],
): PriorityStats {
  if (priority === undefined) return { focusRecords: [], focusMinutes: 0 };
  const occurrences = expandOccurrences(events, priority.weekStart, shiftDateKey(priority.weekStart, 6));
  return priorityStatsOfOccurrences(priority, projects, occurrences);
}

/**
 * Default project of new focus on a date: the project of that week's priority,
 * only when it exists and is not archived.
 */
export function priorityProjectFor(
  priorities: readonly WeeklyPriority[],
  projects: readonly Project[],
  date: Date,
): string | undefined {
  const projectId = savedPriority(priorities, toDateKey(startOfWeek(date)))?.projectId;
  if (projectId === undefined) return undefined;
  return projects.some((p) => p.id === projectId && !p.archived) ? projectId : undefined;
}

/** Text of the invested time: which key to use and its values. */
export type PriorityTimeText =
  | { key: 'priorityHoursMinutes'; hours: number; minutes: number }
  | { key: 'priorityHours'; count: number }
  | { key: 'priorityMinutes'; count: number };

/** "1 hr 15 min", "2 hours" or "45 minutes" (also "0 minutes") for a number of minutes. */
export function priorityTimeText(focusMinutes: number): PriorityTimeText {
  const hours = Math.floor(focusMinutes / 60);
  const minutes = focusMinutes - hours * 60;
  if (hours > 0 && minutes > 0) return { key: 'priorityHoursMinutes', hours, minutes };
  if (hours > 0) return { key: 'priorityHours', count: hours };
  return { key: 'priorityMinutes', count: minutes };
}

/** Both texts of the card's figures: the session count and the invested time. */
export function priorityFigures(stats: PriorityStats): { sessions: { key: 'prioritySegments'; count: number }; time: PriorityTimeText } {
  return {
    sessions: { key: 'prioritySegments', count: stats.focusRecords.length },
    time: priorityTimeText(stats.focusMinutes),
  };
}
