// The stored schedule records. Optional fields are left out, never set to null
// or undefined, so the JSON written for them has no empty members.

/** Local calendar date, YYYY-MM-DD. Compared as plain text. */
export type DateKey = string;
/** Time of day, HH:MM on a 24-hour clock; "24:00" only as the end of a range. */
export type TimeOfDay = string;
/** ISO 8601 instant in UTC with milliseconds and the suffix Z. */
export type Timestamp = string;

export const EVENT_TYPES = ['rest', 'health', 'life', 'focus'] as const;
export type EventType = (typeof EVENT_TYPES)[number];

/** Types that are life commitments (everything but focus records). */
export const LIFE_TYPES: readonly EventType[] = ['rest', 'health', 'life'];

export const FREQUENCIES = ['daily', 'weekly', 'monthly'] as const;
export type Frequency = (typeof FREQUENCIES)[number];

export interface RecurrenceRule {
  frequency: Frequency;
  monthEndFallback?: boolean;
  excludedDates?: DateKey[];
  /** First date on which the series no longer occurs. */
  endsBefore?: DateKey;
}

export interface CalendarEvent {
  id: string;
  date: DateKey;
  start: TimeOfDay;
  duration: number;
  title: string;
  type: EventType;
  note: string;
  projectId?: string;
  recurrence?: RecurrenceRule;
  recurrenceSourceId?: string;
  recurrenceOriginalDate?: DateKey;
}

/**
 * The event editor's form content: every field of an event except its id.
 * Also the draft of a series edit.
 */
export type EventDraft = Omit<CalendarEvent, 'id'>;

/** The ten fields an edited event takes over from the form. */
export const EVENT_DRAFT_FIELDS = [
  'date',
  'start',
  'duration',
  'title',
  'type',
  'note',
  'projectId',
  'recurrence',
  'recurrenceSourceId',
  'recurrenceOriginalDate',
] as const satisfies readonly (keyof EventDraft)[];

export interface Project {
  id: string;
  name: string;
  description: string;
  color: string;
  archived: boolean;
  createdAt: Timestamp;
}

export interface WeeklyPriority {
  weekStart: DateKey;
  title: string;
  completed: boolean;
  projectId?: string;
}

export type FocusSession =
  | { status: 'running'; startedAt: Timestamp; projectId?: string; title?: string }
  | { status: 'pending'; startedAt: Timestamp; endedAt: Timestamp; projectId?: string; title?: string };

export interface CalendarDisplay {
  start: TimeOfDay;
  end: TimeOfDay;
}

export interface AppData {
  events: CalendarEvent[];
  projects: Project[];
  priorities: WeeklyPriority[];
  profileName: string;
  calendarDisplay: CalendarDisplay;
  focusSession?: FocusSession;
  /** How the week draws overlapping events; grouped when absent. */
  overlapLayout?: 'grouped' | 'sideBySide';
  /** Marks on past life occurrences, keyed by series (or event) id and slot date. */
  outcomes?: OccurrenceOutcome[];
  lifeSettings?: LifeSettings;
  /** Occurrences already reminded of ("sourceId@slot"), so a restart does not remind again. */
  remindedOccurrences?: string[];
}

export const OUTCOMES = ['kept', 'missed'] as const;
export type Outcome = (typeof OUTCOMES)[number];

export interface OccurrenceOutcome {
  /** The series id for series occurrences (also detached ones), else the event id. */
  eventId: string;
  /** The occurrence's slot date. */
  date: DateKey;
  outcome: Outcome;
}

export const BOUNDARY_MODES = ['notify', 'stop', 'nothing'] as const;
export type BoundaryMode = (typeof BOUNDARY_MODES)[number];

export const REMINDER_MINUTES = [0, 5, 10, 15, 30] as const;
export type ReminderMinutes = (typeof REMINDER_MINUTES)[number];

export interface LifeSettings {
  /** What a running focus timer does when a life commitment begins. */
  atBoundary: BoundaryMode;
  /** Minutes before a life commitment to remind; 0 is off. */
  reminderMinutes: ReminderMinutes;
  /** Types reminded of; absent means all life types. */
  reminderTypes?: EventType[];
}

/** One dated appearance of a stored event; built for views, never stored. */
export type Occurrence = CalendarEvent & {
  sourceId: string;
  occurrenceDate: DateKey;
  isRecurring: boolean;
};

/** The languages the interface can show. */
export const LANGUAGE_CODES = ['zh-CN', 'en'] as const;
export type LanguageCode = (typeof LANGUAGE_CODES)[number];

/** What the user chose: a language, or whatever the operating system uses. */
export const LANGUAGE_PREFERENCES = ['system', ...LANGUAGE_CODES] as const;
export type LanguagePreference = (typeof LANGUAGE_PREFERENCES)[number];

export function isLanguageCode(value: unknown): value is LanguageCode {
  return (LANGUAGE_CODES as readonly unknown[]).includes(value);
}

export function isLanguagePreference(value: unknown): value is LanguagePreference {
  return (LANGUAGE_PREFERENCES as readonly unknown[]).includes(value);
}

/** A stored preference; anything unrecognised (an old or foreign value) means "system". */
export function parseLanguagePreference(value: unknown): LanguagePreference {
  return isLanguagePreference(value) ? value : 'system';
}

export const DEFAULT_CALENDAR_DISPLAY: CalendarDisplay = { start: '08:00', end: '21:00' };

export function defaultAppData(profileName: string): AppData {
  return {
    events: [],
    projects: [],
    priorities: [],
    profileName,
    calendarDisplay: { ...DEFAULT_CALENDAR_DISPLAY },
  };
}

export function isLifeType(type: EventType): boolean {
  return type !== 'focus';
}
