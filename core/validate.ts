// Structural checks for a loaded appData. They look at shapes only: date keys,
// times, colours and id uniqueness are not tested, and unknown members pass.

import { isRecord } from './objects';
import { EVENT_TYPES, FREQUENCIES, OUTCOMES } from './records';
import type { AppData, CalendarEvent, FocusSession, OccurrenceOutcome, Project, WeeklyPriority } from './records';

function isString(value: unknown): value is string {
  return typeof value === 'string';
}

function isBoolean(value: unknown): value is boolean {
  return typeof value === 'boolean';
}

/** Absent (or undefined in memory) passes; null or any other type fails. */
function isOptional(value: unknown, check: (v: unknown) => boolean): boolean {
  return value === undefined || check(value);
}

function isStringArray(value: unknown): value is string[] {
  return Array.isArray(value) && value.every(isString);
}

/** Milliseconds of a text the platform reads as a date and time, or NaN. */
export function parseDateTime(value: unknown): number {
  return isString(value) ? Date.parse(value) : Number.NaN;
}

function isRecurrenceRule(value: unknown): boolean {
  return (
    isRecord(value) &&
    (FREQUENCIES as readonly unknown[]).includes(value.frequency) &&
    isOptional(value.monthEndFallback, isBoolean) &&
    isOptional(value.excludedDates, isStringArray) &&
    isOptional(value.endsBefore, isString)
  );
}

export function isValidEvent(value: unknown): value is CalendarEvent {
  return (
    isRecord(value) &&
    isString(value.id) &&
    isString(value.date) &&
    isString(value.start) &&
    isString(value.title) &&
    isString(value.note) &&
    typeof value.duration === 'number' &&
    Number.isFinite(value.duration) &&
    value.duration >= 0 &&
    (EVENT_TYPES as readonly unknown[]).includes(value.type) &&
    isOptional(value.projectId, isString) &&
    isOptional(value.recurrenceSourceId, isString) &&
    isOptional(value.recurrenceOriginalDate, isString) &&
    isOptional(value.recurrence, isRecurrenceRule)
  );
}

export function isValidProject(value: unknown): value is Project {
  return (
    isRecord(value) &&
    isString(value.id) &&
    isString(value.name) &&
    isString(value.description) &&
    isString(value.color) &&
    isString(value.createdAt) &&
    isBoolean(value.archived)
  );
}

export function isValidPriority(value: unknown): value is WeeklyPriority {
  return (
    isRecord(value) &&
    isString(value.weekStart) &&
    isString(value.title) &&
    isBoolean(value.completed) &&
    isOptional(value.projectId, isString)
  );
}

export function isValidFocusSession(value: unknown): value is FocusSession {
  if (!isRecord(value)) return false;
  if (value.status !== 'running' && value.status !== 'pending') return false;
  const startedAt = parseDateTime(value.startedAt);
  if (Number.isNaN(startedAt)) return false;
  if (!isOptional(value.projectId, isString) || !isOptional(value.title, isString)) return false;
  if (value.status === 'running') return value.endedAt === undefined;
  const endedAt = parseDateTime(value.endedAt);
  return !Number.isNaN(endedAt) && endedAt >= startedAt;
}

export function isValidOutcome(value: unknown): value is OccurrenceOutcome {
  return isRecord(value) && isString(value.eventId) && isString(value.date) && (OUTCOMES as readonly unknown[]).includes(value.outcome);
}

function isValidOutcomeList(value: unknown): boolean {
  return Array.isArray(value) && value.every(isValidOutcome);
}

export function isValidAppData(value: unknown): value is AppData {
  return (
    isRecord(value) &&
    Array.isArray(value.events) &&
    value.events.every(isValidEvent) &&
    Array.isArray(value.projects) &&
    value.projects.every(isValidProject) &&
    Array.isArray(value.priorities) &&
    value.priorities.every(isValidPriority) &&
    isString(value.profileName) &&
    isRecord(value.calendarDisplay) &&
    isString(value.calendarDisplay.start) &&
    isString(value.calendarDisplay.end) &&
    isOptional(value.focusSession, isValidFocusSession) &&
    isOptional(value.outcomes, isValidOutcomeList) &&
    isOptional(value.lifeSettings, isRecord) &&
    isOptional(value.remindedOccurrences, isStringArray)
  );
}
