// Reading an iCalendar file into records, without touching the document: the
// result is a preview (what would be added, what is skipped and why) that the
// caller applies as one change.

import ICAL from 'ical.js';
import { dateKeyParts, dayNumberOfKey, daysInMonth, keyOfDayNumber, shiftDateKey, timeOfMinutes } from './dates';
import { ID_PROPERTY, UID_SUFFIX } from './calendarExport';
import { projectPalette } from './projects';
import { EVENT_TYPES } from './records';
import type { CalendarEvent, DateKey, EventType, Frequency, Project, RecurrenceRule } from './records';
import type { IdSource } from './ids';

/** Files past this size are refused before they are read whole. */
export { MAX_IMPORT_BYTES } from './calendarLimits';
import { MAX_IMPORT_BYTES } from './calendarLimits';
export const TITLE_LIMIT = 200;
export const NOTE_LIMIT = 10_000;
/** More occurrences than this in one rule is taken for a broken or hostile file. */
export const MAX_RULE_OCCURRENCES = 100_000;
/** Steps the library may take through one rule the records cannot hold. */
export const MAX_EXPANSION_STEPS = 20_000;
const MAX_NESTING = 8;

export type ImportErrorCode =
  | 'tooLarge'
  | 'binary'
  | 'notCalendar'
  | 'truncated'
  | 'malformed'
  | 'nesting'
  | 'tooManyOccurrences'
  | 'untilBeforeStart';

export type SkipReason = 'allDay' | 'noStart' | 'cancelled';
export type NoticeKind = 'titleCut' | 'noteCut' | 'unknownZone';

export interface SkippedEntry {
  title: string;
  reason: SkipReason;
}

export interface ImportNotice {
  title: string;
  kind: NoticeKind;
}

/** An imported record; its type is filled with the user's choice unless the file named one of ours. */
export interface ImportedEvent {
  event: CalendarEvent;
  typeFromFile: boolean;
}

export interface ImportPreview {
  events: ImportedEvent[];
  projects: Project[];
  /** Series among the events. */
  seriesCount: number;
  /** Entries whose rule the records cannot hold, imported as their occurrences within the import window */
  expandedEntries: { title: string; occurrences: number }[];
  window: { from: DateKey; to: DateKey };
  skipped: SkippedEntry[];
  /** Entries already in the planner (same UID and recurrence id). */
  duplicates: number;
  notices: ImportNotice[];
}

export type ImportResult = { ok: true; preview: ImportPreview } | { ok: false; error: ImportErrorCode; detail?: string };

/** What the import needs of the document it adds to. */
export interface ImportTarget {
  eventIds: readonly string[];
  projects: readonly Project[];
}

export interface ImportOptions {
  now: Date;
  newId: IdSource;
  /** The zone times with a TZID or in UTC are converted to; the system's by default. */
  timeZone?: string;
}

class ImportFailure extends Error {
  constructor(
    readonly code: ImportErrorCode,
    readonly detail?: string,
  ) {
    super(code);
  }
}

/** Where one component directly inside the calendar lies in the text. */
interface Chunk {
  start: number;
  end: number;
}

/**
 * Cheap checks over the raw text, before the library builds anything, and
 * the components of the (first) calendar, each parsed on its own later so a
 * large file can be read in slices.
 */
function* scanText(text: string): Generator<void, Chunk[]> {
  if (text.length > MAX_IMPORT_BYTES) throw new ImportFailure('tooLarge');
  if (/[\u0000-\u0008\u000e-\u001f]/.test(text.slice(0, 65_536))) throw new ImportFailure('binary');
  for (let at = 0; at < text.length; at += 1 << 20) {
    if (text.slice(at, at + (1 << 20)).includes('\u0000')) throw new ImportFailure('binary');
    yield;
  }
  const firstLine = /^\s*([^\r\n]*)/.exec(text)?.[1]?.trim().toUpperCase();
  if (firstLine !== 'BEGIN:VCALENDAR') throw new ImportFailure('notCalendar');
  // BEGIN and END are matched here so nesting abuse and a cut-off file are
  // named before the parser recurses into them.
  const stack: string[] = [];
  const chunks: Chunk[] = [];
  let chunkStart = 0;
  let seen = 0;
  for (const match of text.matchAll(/^(BEGIN|END):([^\r\n]*)/gim)) {
    if ((seen += 1) % 200 === 0) yield;
    const name = match[2]!.trim().toUpperCase();
    if (match[1]!.toUpperCase() === 'BEGIN') {
      stack.push(name);
      if (stack.length > MAX_NESTING) throw new ImportFailure('nesting');
      if (stack.length === 2) chunkStart = match.index;
    } else {
      if (stack.pop() !== name) throw new ImportFailure('malformed', name);
      if (stack.length === 1) chunks.push({ start: chunkStart, end: match.index + match[0].length });
      if (stack.length === 0) return chunks;
    }
  }
  throw new ImportFailure('truncated');
}

// ---- time conversion ----

interface LocalTime {
  date: DateKey;
  minutes: number;
}

/** Milliseconds of a UTC instant, or the instant itself for floating times. */
type Instant = { kind: 'floating'; local: LocalTime; ms: number } | { kind: 'absolute'; ms: number };

const partFormats = new Map<string, Intl.DateTimeFormat>();

function partFormat(zone: string): Intl.DateTimeFormat {
  let format = partFormats.get(zone);
  if (format === undefined) {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    });
    partFormats.set(zone, format);
  }
  return format;
}

function isKnownZone(zone: string): boolean {
  try {
    partFormat(zone);
    return true;
  } catch {
    return false;
  }
}

/** Wall-clock fields of an instant in a zone, as the milliseconds of the same fields in UTC. */
function wallMs(ms: number, zone: string): number {
  const parts: Record<string, number> = {};
  for (const part of partFormat(zone).formatToParts(new Date(ms))) parts[part.type] = Number(part.value);
  return Date.UTC(parts.year!, parts.month! - 1, parts.day!, parts.hour!, parts.minute!, parts.second!);
}

function zonedToUtc(wall: number, zone: string): number {
  const first = wall - (wallMs(wall, zone) - wall);
  const offset = wallMs(first, zone) - first;
  return wall - offset;
}

function pad(value: number, width = 2): string {
  return String(value).padStart(width, '0');
}

function localOfWall(wall: number): LocalTime {
  const d = new Date(wall);
  return {
    date: `${pad(d.getUTCFullYear(), 4)}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`,
    minutes: d.getUTCHours() * 60 + d.getUTCMinutes(),
  };
}

function wallOfTime(time: ICAL.Time): number {
  return Date.UTC(time.year, time.month - 1, time.day, time.hour, time.minute, time.second);
}

interface Reader {
  zones: Map<string, ICAL.Timezone>;
  timeZone: string;
  unknownZone: boolean;
}

/** The instant of a DATE-TIME property value, read with its TZID. */
function instantOf(time: ICAL.Time, tzid: string | undefined, reader: Reader): Instant {
  const wall = wallOfTime(time);
  if (time.zone === ICAL.Timezone.utcTimezone || time.zone?.tzid === 'UTC') return { kind: 'absolute', ms: wall };
  if (tzid !== undefined) {
    const fileZone = reader.zones.get(tzid);
    if (fileZone !== undefined) {
      const zoned = time.clone();
      zoned.zone = fileZone;
      return { kind: 'absolute', ms: zoned.toUnixTime() * 1000 };
    }
    if (isKnownZone(tzid)) return { kind: 'absolute', ms: zonedToUtc(wall, tzid) };
    reader.unknownZone = true;
  }
  return { kind: 'floating', local: localOfWall(wall), ms: wall };
}

function localOf(instant: Instant, reader: Reader): LocalTime {
  return instant.kind === 'floating' ? instant.local : localOfWall(wallMs(instant.ms, reader.timeZone));
}

function propertyTime(component: ICAL.Component, name: string): { time: ICAL.Time; tzid?: string } | undefined {
  const property = component.getFirstProperty(name);
  if (property === null) return undefined;
  const value = property.getFirstValue();
  if (!(value instanceof ICAL.Time)) return undefined;
  const tzid = property.getParameter('tzid');
  return typeof tzid === 'string' ? { time: value, tzid } : { time: value };
}

// ---- entries ----

interface Entry {
  component: ICAL.Component;
  uid: string;
  title: string;
}

function textOf(component: ICAL.Component, name: string): string {
  const value = component.getFirstPropertyValue(name);
  return typeof value === 'string' ? value : '';
}

function cut(text: string, limit: number): { text: string; wasCut: boolean } {
  const trimmed = text.trim();
  if (trimmed.length <= limit) return { text: trimmed, wasCut: false };
  // Never leave half of a surrogate pair at the end.
  const chars = Array.from(trimmed).slice(0, limit);
  return { text: chars.join('').trimEnd(), wasCut: true };
}

function categoriesOf(component: ICAL.Component): string[] {
  const out: string[] = [];
  for (const property of component.getAllProperties('categories')) {
    for (const value of property.getValues()) if (typeof value === 'string' && value.trim() !== '') out.push(value.trim());
  }
  return out;
}

const SUPPORTED_FREQUENCIES: Record<string, Frequency> = { DAILY: 'daily', WEEKLY: 'weekly', MONTHLY: 'monthly' };
const WEEKDAY_CODES = ['', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];

/** The rule as the records hold it, or undefined when they cannot. */
function supportedRule(recur: ICAL.Recur, start: ICAL.Time): { frequency: Frequency; monthEndFallback?: boolean } | undefined {
  const frequency = SUPPORTED_FREQUENCIES[recur.freq];
  if (frequency === undefined || (recur.interval ?? 1) !== 1) return undefined;
  const parts = Object.fromEntries(Object.entries(recur.parts ?? {}).filter(([key]) => key !== 'WKST')) as Record<string, unknown[]>;
  const keys = Object.keys(parts).sort().join(',');
  if (keys === '') return { frequency };
  const weekday = WEEKDAY_CODES[start.dayOfWeek(ICAL.Time.MONDAY)] ?? '';
  if (frequency === 'weekly' && keys === 'BYDAY' && parts.BYDAY!.length === 1 && String(parts.BYDAY![0]).toUpperCase() === weekday) {
    return { frequency };
  }
  if (frequency === 'monthly') {
    const days = (parts.BYMONTHDAY ?? []).map(Number);
    if (keys === 'BYMONTHDAY' && days.length === 1 && days[0] === start.day) return { frequency };
    if (keys === 'BYMONTHDAY' && days.length === 1 && days[0] === -1 && start.day === 31) return { frequency, monthEndFallback: true };
    if (keys === 'BYMONTHDAY,BYSETPOS' && start.day >= 29 && parts.BYSETPOS!.length === 1 && Number(parts.BYSETPOS![0]) === -1) {
      const expected = Array.from({ length: start.day - 27 }, (_, i) => 28 + i);
      if (days.length === expected.length && [...days].sort((a, b) => a - b).every((d, i) => d === expected[i])) {
        return { frequency, monthEndFallback: true };
      }
    }
  }
  return undefined;
}

/** The first date the series no longer reaches after `count` occurrences. */
function endAfterCount(date: DateKey, rule: { frequency: Frequency; monthEndFallback?: boolean }, count: number): DateKey {
  if (rule.frequency === 'daily') return shiftDateKey(date, count);
  if (rule.frequency === 'weekly') return shiftDateKey(date, 7 * count);
  let [year, month] = dateKeyParts(date);
  const day = dateKeyParts(date)[2];
  let left = count;
  let last = date;
  while (left > 0) {
    const length = daysInMonth(year, month);
    if (day <= length || rule.monthEndFallback === true) {
      last = `${pad(year, 4)}-${pad(month)}-${pad(Math.min(day, length))}`;
      left -= 1;
    }
    month += 1;
    if (month > 12) {
      month = 1;
      year += 1;
    }
  }
  return shiftDateKey(last, 1);
}

function addMinutes(local: LocalTime, minutes: number): LocalTime {
  const total = local.minutes + minutes;
  const days = Math.floor(total / 1440);
  return { date: days === 0 ? local.date : shiftDateKey(local.date, days), minutes: total - days * 1440 };
}

/** Minutes from start to end of an entry: DTEND, else DURATION, else none. */
function durationOf(component: ICAL.Component, start: Instant, reader: Reader): number {
  const end = propertyTime(component, 'dtend');
  if (end !== undefined && !end.time.isDate) {
    const endInstant = instantOf(end.time, end.tzid, reader);
    const ms = endInstant.kind === start.kind ? endInstant.ms - start.ms : wallMs(endInstant.ms, reader.timeZone) - wallMs(start.ms, reader.timeZone);
    return Math.max(0, Math.round(ms / 60_000));
  }
  const duration = component.getFirstPropertyValue('duration');
  if (duration instanceof ICAL.Duration) return Math.max(0, Math.round(duration.toSeconds() / 60));
  return 0;
}

interface Built {
  preview: ImportPreview;
  usedIds: Set<string>;
  /** Ids the document already holds. */
  knownIds: ReadonlySet<string>;
  reader: Reader;
  target: ImportTarget;
  options: ImportOptions;
  projectsByName: Map<string, string>;
}

function freshId(built: Built, wanted: string | undefined): string {
  let id = wanted !== undefined && wanted !== '' && !built.usedIds.has(wanted) ? wanted : built.options.newId();
  while (built.usedIds.has(id)) id = built.options.newId();
  built.usedIds.add(id);
  return id;
}

/** Fields shared by every record made from one VEVENT. */
function baseRecord(built: Built, component: ICAL.Component, fallbackTitle: string): Omit<CalendarEvent, 'id' | 'date' | 'start' | 'duration'> & { typeFromFile: boolean } {
  const title = cut(textOf(component, 'summary') || fallbackTitle, TITLE_LIMIT);
  const note = cut(textOf(component, 'description'), NOTE_LIMIT);
  if (title.wasCut) built.preview.notices.push({ title: title.text, kind: 'titleCut' });
  if (note.wasCut) built.preview.notices.push({ title: title.text, kind: 'noteCut' });
  const categories = categoriesOf(component);
  const type = categories.map((c) => c.toLowerCase()).find((c): c is EventType => (EVENT_TYPES as readonly string[]).includes(c));
  const record: Omit<CalendarEvent, 'id' | 'date' | 'start' | 'duration'> & { typeFromFile: boolean } = {
    title: title.text,
    type: type ?? 'life',
    note: note.text,
    typeFromFile: type !== undefined,
  };
  if (type === 'focus') {
    const projectName = categories.find((c) => !(EVENT_TYPES as readonly string[]).includes(c.toLowerCase()));
    if (projectName !== undefined) record.projectId = projectIdOf(built, projectName);
  }
  return record;
}

function projectIdOf(built: Built, name: string): string {
  const known = built.projectsByName.get(name);
  if (known !== undefined) return known;
  const project: Project = {
    id: freshId(built, undefined),
    name,
    description: '',
    color: projectPalette[(built.target.projects.length + built.preview.projects.length) % projectPalette.length]!,
    archived: false,
    createdAt: built.options.now.toISOString(),
  };
  built.preview.projects.push(project);
  built.projectsByName.set(name, project.id);
  return project.id;
}

function push(built: Built, record: ReturnType<typeof baseRecord>, fields: Pick<CalendarEvent, 'id' | 'date' | 'start' | 'duration'> & Partial<CalendarEvent>): void {
  const { typeFromFile, ...rest } = record;
  built.preview.events.push({ event: { ...fields, ...rest, ...pickDefined(fields) } as CalendarEvent, typeFromFile });
}

function pickDefined(fields: Partial<CalendarEvent>): Partial<CalendarEvent> {
  const out: Partial<CalendarEvent> = {};
  if (fields.recurrence !== undefined) out.recurrence = fields.recurrence;
  if (fields.recurrenceSourceId !== undefined) out.recurrenceSourceId = fields.recurrenceSourceId;
  if (fields.recurrenceOriginalDate !== undefined) out.recurrenceOriginalDate = fields.recurrenceOriginalDate;
  return out;
}

/** The start of an entry in local time, or why it has none we can use. */
function startOf(component: ICAL.Component, reader: Reader): { instant: Instant; local: LocalTime; time: ICAL.Time } | SkipReason {
  const start = propertyTime(component, 'dtstart');
  if (start === undefined) return 'noStart';
  if (start.time.isDate) return 'allDay';
  const instant = instantOf(start.time, start.tzid, reader);
  return { instant, local: localOf(instant, reader), time: start.time };
}

function isCancelled(component: ICAL.Component): boolean {
  return textOf(component, 'status').toUpperCase() === 'CANCELLED';
}

/** One UID's entries: its main VEVENT and the overrides of single occurrences. */
function importGroup(built: Built, uid: string, main: ICAL.Component | undefined, overrides: ICAL.Component[]): void {
  const baseId = uid.endsWith(UID_SUFFIX) ? uid.slice(0, -UID_SUFFIX.length) : uid;
  const known = built.knownIds;
  if (known.has(baseId) || (main === undefined && overrides.every((o) => known.has(overrideId(o, baseId, built))))) {
    built.preview.duplicates += 1;
    return;
  }
  if (main === undefined) {
    for (const override of overrides) importSingle(built, override, overrideId(override, baseId, built));
    return;
  }
  const rrule = main.getFirstPropertyValue('rrule');
  const hasExtraDates = main.getFirstProperty('rdate') !== null;
  if (!(rrule instanceof ICAL.Recur) && !hasExtraDates) {
    importSingle(built, main, baseId);
    return;
  }
  const start = startOf(main, built.reader);
  const title = textOf(main, 'summary').trim();
  if (typeof start === 'string') {
    built.preview.skipped.push({ title, reason: start });
    return;
  }
  const supported = rrule instanceof ICAL.Recur && !hasExtraDates ? supportedRule(rrule, start.time) : undefined;
  if (rrule instanceof ICAL.Recur && rrule.until !== null && rrule.until !== undefined) {
    const until = rrule.until;
    const untilWall = wallOfTime(until);
    const startWall = wallOfTime(start.time);
    if ((until.isDate ? untilWall + 86_399_000 : untilWall) < startWall) throw new ImportFailure('untilBeforeStart', title);
  }
  if (rrule instanceof ICAL.Recur && (rrule.count ?? 0) > MAX_RULE_OCCURRENCES) throw new ImportFailure('tooManyOccurrences', title);
  if (supported !== undefined) importSeries(built, main, overrides, baseId, start, rrule as ICAL.Recur, supported);
  else importExpanded(built, main, overrides, baseId, start);
}

function overrideId(component: ICAL.Component, baseId: string, built: Built): string {
  const ours = textOf(component, ID_PROPERTY);
  if (ours !== '') return ours;
  const recurrenceId = propertyTime(component, 'recurrence-id');
  if (recurrenceId === undefined) return `${baseId}#`;
  const local = localOf(instantOf(recurrenceId.time, recurrenceId.tzid, built.reader), built.reader);
  return `${baseId}#${local.date}`;
}

function importSingle(built: Built, component: ICAL.Component, id: string): void {
  const title = textOf(component, 'summary').trim();
  if (isCancelled(component)) {
    built.preview.skipped.push({ title, reason: 'cancelled' });
    return;
  }
  const start = startOf(component, built.reader);
  if (typeof start === 'string') {
    built.preview.skipped.push({ title, reason: start });
    return;
  }
  const record = baseRecord(built, component, '');
  push(built, record, {
    id: freshId(built, id),
    date: start.local.date,
    start: timeOfMinutes(start.local.minutes),
    duration: durationOf(component, start.instant, built.reader),
  });
}

function exdatesOf(component: ICAL.Component, reader: Reader): DateKey[] {
  const out: DateKey[] = [];
  for (const property of component.getAllProperties('exdate')) {
    const tzid = property.getParameter('tzid');
    for (const value of property.getValues()) {
      if (!(value instanceof ICAL.Time)) continue;
      out.push(value.isDate ? `${pad(value.year, 4)}-${pad(value.month)}-${pad(value.day)}` : localOf(instantOf(value, typeof tzid === 'string' ? tzid : undefined, reader), reader).date);
    }
  }
  return out;
}

function importSeries(
  built: Built,
  main: ICAL.Component,
  overrides: ICAL.Component[],
  id: string,
  start: { instant: Instant; local: LocalTime },
  recur: ICAL.Recur,
  supported: { frequency: Frequency; monthEndFallback?: boolean },
): void {
  const rule: RecurrenceRule = { ...supported };
  const excluded = new Set(exdatesOf(main, built.reader));
  if (recur.until !== null && recur.until !== undefined) {
    const until = recur.until;
    if (until.isDate) {
      rule.endsBefore = shiftDateKey(`${pad(until.year, 4)}-${pad(until.month)}-${pad(until.day)}`, 1);
    } else {
      const last = localOf(instantOf(until, undefined, built.reader), built.reader);
      rule.endsBefore = last.minutes >= start.local.minutes ? shiftDateKey(last.date, 1) : last.date;
    }
  } else if (recur.count !== null && recur.count !== undefined) {
    rule.endsBefore = endAfterCount(start.local.date, supported, recur.count);
  }
  const seriesId = freshId(built, id);
  const detached: (() => void)[] = [];
  for (const override of overrides) {
    const recurrenceId = propertyTime(override, 'recurrence-id');
    if (recurrenceId === undefined) continue;
    const slot = localOf(instantOf(recurrenceId.time, recurrenceId.tzid, built.reader), built.reader).date;
    excluded.add(slot);
    if (isCancelled(override)) continue;
    const overrideStart = startOf(override, built.reader);
    if (typeof overrideStart === 'string') {
      built.preview.skipped.push({ title: textOf(override, 'summary').trim(), reason: overrideStart });
      continue;
    }
    detached.push(() =>
      push(built, baseRecord(built, override, ''), {
        id: freshId(built, overrideId(override, id, built)),
        date: overrideStart.local.date,
        start: timeOfMinutes(overrideStart.local.minutes),
        duration: durationOf(override, overrideStart.instant, built.reader),
        recurrenceSourceId: seriesId,
        recurrenceOriginalDate: slot,
      }),
    );
  }
  if (excluded.size > 0) rule.excludedDates = [...excluded].sort();
  push(built, baseRecord(built, main, ''), {
    id: seriesId,
    date: start.local.date,
    start: timeOfMinutes(start.local.minutes),
    duration: durationOf(main, start.instant, built.reader),
    recurrence: rule,
  });
  built.preview.seriesCount += 1;
  for (const add of detached) add();
}

/**
 * The library moves a 29 February or a 31st into the next month where that
 * day is missing; the standard skips those months, as other calendars do.
 */
function rolledOverDay(main: ICAL.Component, start: ICAL.Time): (time: ICAL.Time) => boolean {
  const recur = main.getFirstPropertyValue('rrule');
  if (!(recur instanceof ICAL.Recur) || Object.keys(recur.parts ?? {}).some((k) => k !== 'WKST')) return () => false;
  if (recur.freq === 'MONTHLY') return (time) => time.day !== start.day;
  if (recur.freq === 'YEARLY') return (time) => time.day !== start.day || time.month !== start.month;
  return () => false;
}

/** A rule the records cannot hold: its occurrences within the window become single records. */
function importExpanded(built: Built, main: ICAL.Component, overrides: ICAL.Component[], id: string, start: { instant: Instant; local: LocalTime; time: ICAL.Time }): void {
  const span = built.preview.window;
  const byRecurrenceId = new Map<string, ICAL.Component>();
  for (const override of overrides) {
    const recurrenceId = propertyTime(override, 'recurrence-id');
    if (recurrenceId !== undefined) byRecurrenceId.set(recurrenceId.time.toString(), override);
  }
  const tzid = main.getFirstProperty('dtstart')!.getParameter('tzid');
  const duration = durationOf(main, start.instant, built.reader);
  const record = baseRecord(built, main, '');
  const expansion = new ICAL.RecurExpansion({ component: main, dtstart: start.time });
  const known = built.knownIds;
  const strayDay = rolledOverDay(main, start.time);
  let steps = 0;
  let count = 0;
  let present = 0;
  for (let next = expansion.next(); next !== undefined && next !== null; next = expansion.next()) {
    steps += 1;
    if (steps > MAX_EXPANSION_STEPS) throw new ImportFailure('tooManyOccurrences', record.title);
    if (strayDay(next)) continue;
    const local = localOf(instantOf(next, typeof tzid === 'string' ? tzid : undefined, built.reader), built.reader);
    if (local.date > span.to) break;
    if (local.date < span.from) continue;
    const occurrenceId = `${id}#${local.date}`;
    if (known.has(occurrenceId)) {
      present += 1;
      continue;
    }
    const override = byRecurrenceId.get(next.toString());
    if (override !== undefined) {
      if (!isCancelled(override)) importSingle(built, override, occurrenceId);
    } else {
      push(built, record, { id: freshId(built, occurrenceId), date: local.date, start: timeOfMinutes(local.minutes), duration });
    }
    count += 1;
  }
  if (count === 0 && present > 0) {
    built.preview.duplicates += 1;
    return;
  }
  built.preview.expandedEntries.push({ title: record.title, occurrences: count });
}

function parseChunk(text: string, chunk: Chunk): ICAL.Component {
  return new ICAL.Component(ICAL.parse(text.slice(chunk.start, chunk.end)) as unknown[]);
}

/** The content lines of a VEVENT's own level (not of its alarms), unfolded. */
function unfoldedTopLines(block: string): string[] {
  const lines = block.replace(/\r?\n[ \t]/g, '').split(/\r?\n/);
  const out: string[] = [];
  let depth = 0;
  for (const line of lines) {
    if (/^BEGIN:/i.test(line)) depth += 1;
    else if (/^END:/i.test(line)) depth -= 1;
    else if (depth === 1) out.push(line);
  }
  return out;
}

function failureResult(error: unknown): ImportResult {
  if (error instanceof ImportFailure) return error.detail === undefined ? { ok: false, error: error.code } : { ok: false, error: error.code, detail: error.detail };
  if (error instanceof RangeError) return { ok: false, error: 'nesting' };
  return { ok: false, error: 'malformed' };
}

/** The preview of importing the text into a document with the given ids and projects. */
export function readCalendarFile(text: string, target: ImportTarget, options: ImportOptions): ImportResult {
  try {
    const steps = previewSteps(text.replace(/^\uFEFF/, ''), target, options);
    for (let step = steps.next(); ; step = steps.next()) if (step.done === true) return { ok: true, preview: step.value };
  } catch (error) {
    return failureResult(error);
  }
}

export interface SliceOptions {
  /** Milliseconds of a monotonic clock. */
  clock: () => number;
  /** Lets the window handle its events between two slices. */
  pause: () => Promise<void>;
  /** Longest slice, in milliseconds. */
  budget?: number;
}

/** The same preview, read in short slices so the window stays responsive. */
export async function readCalendarFileInSlices(text: string, target: ImportTarget, options: ImportOptions, slices: SliceOptions): Promise<ImportResult> {
  const budget = slices.budget ?? 8;
  try {
    const steps = previewSteps(text.replace(/^\uFEFF/, ''), target, options);
    let sliceStart = slices.clock();
    for (let step = steps.next(); ; step = steps.next()) {
      if (step.done === true) return { ok: true, preview: step.value };
      if (slices.clock() - sliceStart >= budget) {
        await slices.pause();
        sliceStart = slices.clock();
      }
    }
  } catch (error) {
    return failureResult(error);
  }
}

/** The import window for rules the records cannot hold: a year back, two ahead. */
export function importWindow(now: Date): { from: DateKey; to: DateKey } {
  const today = localOfWall(Date.UTC(now.getFullYear(), now.getMonth(), now.getDate())).date;
  const day = dayNumberOfKey(today);
  return { from: keyOfDayNumber(day - 365), to: keyOfDayNumber(day + 730) };
}

function* previewSteps(text: string, target: ImportTarget, options: ImportOptions): Generator<void, ImportPreview> {
  const chunks = yield* scanText(text);
  const reader: Reader = { zones: new Map(), timeZone: options.timeZone ?? Intl.DateTimeFormat().resolvedOptions().timeZone, unknownZone: false };
  const built: Built = {
    preview: {
      events: [],
      projects: [],
      seriesCount: 0,
      expandedEntries: [],
      window: importWindow(options.now),
      skipped: [],
      duplicates: 0,
      notices: [],
    },
    usedIds: new Set(target.eventIds),
    knownIds: new Set(target.eventIds),
    reader,
    target,
    options,
    projectsByName: new Map(target.projects.map((p) => [p.name, p.id])),
  };
  // Components are grouped by UID from their text and parsed one group at a
  // time: holding every parsed component of a large file at once made the
  // collector stop the page for hundreds of milliseconds.
  const groups = new Map<string, { main?: Chunk; overrides: Chunk[] }>();
  let scanned = 0;
  for (const chunk of chunks) {
    if ((scanned += 1) % 50 === 0) yield;
    const head = text.slice(chunk.start, chunk.start + 20).toUpperCase();
    if (head.startsWith('BEGIN:VTIMEZONE')) {
      const timezone = new ICAL.Timezone(parseChunk(text, chunk));
      if (timezone.tzid) reader.zones.set(timezone.tzid, timezone);
      yield;
    } else if (head.startsWith('BEGIN:VEVENT')) {
      const lines = unfoldedTopLines(text.slice(chunk.start, chunk.end));
      const uid = (lines.find((l) => /^UID[;:]/i.test(l))?.replace(/^[^:]*:/, '').trim() ?? '') || lines.find((l) => /^(DTSTART|SUMMARY)[;:]/i.test(l)) || `entry-${scanned}`;
      const group = groups.get(uid) ?? { overrides: [] };
      if (lines.some((l) => /^RECURRENCE-ID[;:]/i.test(l))) group.overrides.push(chunk);
      else if (group.main === undefined) group.main = chunk;
      groups.set(uid, group);
    }
  }
  for (const [uid, group] of groups) {
    importGroup(
      built,
      uid,
      group.main === undefined ? undefined : parseChunk(text, group.main),
      group.overrides.map((o) => parseChunk(text, o)),
    );
    yield;
  }
  if (reader.unknownZone) built.preview.notices.push({ title: '', kind: 'unknownZone' });
  return built.preview;
}

/** The records to add, with the user's type for entries that named none of ours. */
export function importedRecords(preview: ImportPreview, chosenType: EventType): { events: CalendarEvent[]; projects: Project[] } {
  // Only entries whose categories named a focus record carry a project, and
  // those keep their type, so the projects stay as read.
  const events = preview.events.map(({ event, typeFromFile }) => (typeFromFile || event.type === chosenType ? event : { ...event, type: chosenType }));
  return { events, projects: preview.projects };
}

