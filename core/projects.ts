// Per-project figures. Projects reserve no time; they only gather the focus
// records linked to them.

import type { CalendarEvent, Project } from './records';

/** The five project colours, in the editor's order; a new project takes the first. */
export const projectPalette = ['#6f8d73', '#bd8d73', '#718c9e', '#aa8dba', '#c0a45e'] as const;

export interface ProjectFocus<T extends CalendarEvent = CalendarEvent> {
  focusRecords: T[];
  focusMinutes: number;
}

export interface ProjectStats {
  focusMinutes: number;
  recordCount: number;
}

/** The given events that are focus records of the project, and their total minutes. */
export function projectFocus<T extends CalendarEvent>(events: readonly T[], projectId: string): ProjectFocus<T> {
  const focusRecords = events.filter((e) => e.type === 'focus' && e.projectId === projectId);
  let focusMinutes = 0;
  for (const record of focusRecords) focusMinutes += record.duration;
  return { focusRecords, focusMinutes };
}

/**
 * Figures of a project card over the stored events (not occurrences, so a
 * recurring event counts once); the record count includes events of any type.
 */
export function projectStats(events: readonly CalendarEvent[], projectId: string): ProjectStats {
  let recordCount = 0;
  for (const event of events) if (event.projectId === projectId) recordCount += 1;
  return { focusMinutes: projectFocus(events, projectId).focusMinutes, recordCount };
}

/** Projects that are not archived, in stored order. */
export function activeProjects(projects: readonly Project[]): Project[] {
  return projects.filter((p) => !p.archived);
}

/** Archived projects, in stored order. */
export function archivedProjects(projects: readonly Project[]): Project[] {
  return projects.filter((p) => p.archived);
}

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

/**
 * The colour a card draws with. A colour from a restored or hand-edited file
 * is used only when it is "#" and six hex digits, so that appending an alpha
 * pair still makes a colour; anything else draws in the first palette colour.
 * The stored value itself is never changed.
 */
export function projectDrawColor(color: string): string {
  return HEX_COLOR.test(color) ? color : projectPalette[0];
}

/** The mark's background: the drawing colour at about one-eighth opacity. */
export function projectMarkBackground(color: string): string {
  return `${projectDrawColor(color)}20`;
}

