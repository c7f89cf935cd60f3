// The stored events written as one iCalendar file that other calendar
// programs read: one VEVENT per record, series as RRULE with EXDATE, and a
// series' detached occurrences as VEVENTs sharing its UID.

import { dateKeyParts, minutesOfTime, shiftDateKey } from './dates';
import { expandOccurrences, isSeriesEvent } from './recurrence';
import type { AppData, CalendarEvent, DateKey } from './records';

export const CALENDAR_PRODID = '-//Wendmoor//Wendmoor Planner 1//EN';
/** Every UID we write ends with this, so an import can tell our records from others. */
export const UID_SUFFIX = '@wendmoor.app';
/** Our own id of a detached occurrence, which shares the series' UID. */
export const ID_PROPERTY = 'x-wendmoor-id';

export interface CalendarExportOptions {
  /** Inclusive date range; every record when absent. */
  range?: { from: DateKey; to: DateKey };
  /** Focus records too, not only life commitments. */
  includeFocus: boolean;
  /** The DTSTAMP of every entry. */
  now: Date;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** A floating (zone-less) date-time, YYYYMMDDTHHMMSS: the records carry no zone. */
function floatingTime(date: DateKey, minutes: number, seconds = 0): string {
  const dayShift = Math.floor(minutes / 1440);
  const [year, month, day] = dateKeyParts(dayShift === 0 ? date : shiftDateKey(date, dayShift));
  const inDay = minutes - dayShift * 1440;
  return `${String(year).padStart(4, '0')}${pad2(month)}${pad2(day)}T${pad2(Math.floor(inDay / 60))}${pad2(inDay % 60)}${pad2(seconds)}`;
}

function utcStamp(now: Date): string {
  return `${now.toISOString().slice(0, 19).replace(/[-:]/g, '')}Z`;
}

/** A TEXT value with its backslashes, separators and line breaks escaped. */
export function escapeText(value: string): string {
  // Control characters other than line breaks and tabs are not allowed in text.
  return value
    .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, '').replace(/[\\;,]/g, (c) => `\\${c}`).replace(/\r\n|\r|\n/g, '\\n');
}

const encoder = new TextEncoder();

/**
 * One content line folded so no physical line passes 75 octets (the leading
 * space of a continuation counts), never inside a character.
 */
export function foldLine(line: string): string {
  if (line.length <= 75 && encoder.encode(line).length <= 75) return line;
  let out = '';
  let current = '';
  let octets = 0;
  let limit = 75;
  for (const char of line) {
    const size = char.length === 2 ? 4 : char.charCodeAt(0) < 0x80 ? 1 : char.charCodeAt(0) < 0x800 ? 2 : 3;
    if (octets + size > limit) {
      out += `${current}\r\n `;
      current = '';
      octets = 0;
      limit = 74;
    }
    current += char;
    octets += size;
  }
  return out + current;
}

/**
 * The RRULE of a series. A monthly series on the 29th or later that falls back
 * to the month's last day is written as "the last of the days 28…d", the
 * standard form of the same dates.
 */
function recurrenceRule(series: CalendarEvent): string {
  const rule = series.recurrence!;
  let text = `FREQ=${rule.frequency.toUpperCase()}`;
  const day = dateKeyParts(series.date)[2];
  if (rule.frequency === 'monthly' && rule.monthEndFallback === true && day >= 29) {
    text += `;BYMONTHDAY=${Array.from({ length: day - 27 }, (_, i) => 28 + i).join(',')};BYSETPOS=-1`;
  }
  // UNTIL is inclusive: the end of the day before the first day without the series.
  if (rule.endsBefore !== undefined) text += `;UNTIL=${floatingTime(shiftDateKey(rule.endsBefore, -1), 1439, 59)}`;
  return text;
}

interface ExportContext {
  stamp: string;
  projectNames: Map<string, string>;
  lines: string[];
}

/** The lines of one VEVENT up to its categories; the caller adds the rest and the END. */
function eventLines(event: CalendarEvent, uid: string, context: ExportContext): void {
  const { lines } = context;
  const start = minutesOfTime(event.start);
  lines.push('BEGIN:VEVENT', foldLine(`UID:${uid}`), `DTSTAMP:${context.stamp}`);
  lines.push(`DTSTART:${floatingTime(event.date, start)}`, `DTEND:${floatingTime(event.date, start + event.duration)}`);
  lines.push(foldLine(`SUMMARY:${escapeText(event.title)}`));
  if (event.note !== '') lines.push(foldLine(`DESCRIPTION:${escapeText(event.note)}`));
  const projectName = event.type === 'focus' && event.projectId !== undefined ? context.projectNames.get(event.projectId) : undefined;
  lines.push(foldLine(`CATEGORIES:${projectName === undefined ? event.type : `${event.type},${escapeText(projectName)}`}`));
}

/** The series as it shows within the range: its first occurrence there becomes its start. */
function seriesInRange(series: CalendarEvent, range: { from: DateKey; to: DateKey } | undefined): CalendarEvent | undefined {
  const rule = series.recurrence!;
  // A series cut back to nothing has no occurrence to write.
  if (rule.endsBefore !== undefined && rule.endsBefore <= series.date) return undefined;
  if (range === undefined) return series;
  const endsBefore = rule.endsBefore === undefined || rule.endsBefore > shiftDateKey(range.to, 1) ? shiftDateKey(range.to, 1) : rule.endsBefore;
  let date = series.date;
  if (series.date < range.from) {
    // A new start must keep the rule's day: the weekday, or the day of the month.
    const day = dateKeyParts(series.date)[2];
    const first = expandOccurrences([{ ...series, recurrence: { ...rule, excludedDates: [] } }], range.from, range.to).find(
      (o) => rule.frequency !== 'monthly' || dateKeyParts(o.date)[2] === day,
    );
    if (first === undefined) return undefined;
    date = first.date;
  }
  if (date >= endsBefore) return undefined;
  const excludedDates = (rule.excludedDates ?? []).filter((d) => d >= date && d < endsBefore);
  const trimmed = { ...rule, endsBefore };
  if (rule.excludedDates !== undefined) trimmed.excludedDates = excludedDates;
  return { ...series, date, recurrence: trimmed };
}

/** The records to write, after the type and range choices. */
function selectedEvents(events: readonly CalendarEvent[], options: CalendarExportOptions): { series: CalendarEvent[]; others: CalendarEvent[] } {
  const wanted = (e: CalendarEvent) => options.includeFocus || e.type !== 'focus';
  const series: CalendarEvent[] = [];
  const others: CalendarEvent[] = [];
  for (const event of events) {
    if (!wanted(event)) continue;
    if (isSeriesEvent(event)) {
      const shown = seriesInRange(event, options.range);
      if (shown !== undefined) series.push(shown);
    } else if (event.recurrence === undefined) {
      if (options.range === undefined || (event.date >= options.range.from && event.date <= options.range.to)) others.push(event);
    }
  }
  return { series, others };
}

/** The iCalendar text of the chosen records, lines ended by CRLF and folded at 75 octets. */
export function exportCalendar(data: Pick<AppData, 'events' | 'projects'>, options: CalendarExportOptions): string {
  // Written directly rather than through the library's component objects:
  // building those for a ten-year document took seconds.
  const lines = ['BEGIN:VCALENDAR', `PRODID:${CALENDAR_PRODID}`, 'VERSION:2.0', 'CALSCALE:GREGORIAN'];
  const context: ExportContext = { stamp: utcStamp(options.now), projectNames: new Map(data.projects.map((p) => [p.id, p.name])), lines };
  const { series, others } = selectedEvents(data.events, options);
  const seriesById = new Map(series.map((s) => [s.id, s]));
  // Detached occurrences by series, so a slot they stand in gets no EXDATE.
  const detachedBySeries = new Map<string, CalendarEvent[]>();
  const plain: CalendarEvent[] = [];
  for (const event of others) {
    const source = event.recurrenceSourceId === undefined ? undefined : seriesById.get(event.recurrenceSourceId);
    const slot = event.recurrenceOriginalDate ?? event.date;
    if (source !== undefined && slot >= source.date && (source.recurrence!.endsBefore === undefined || slot < source.recurrence!.endsBefore)) {
      const list = detachedBySeries.get(source.id) ?? [];
      list.push(event);
      detachedBySeries.set(source.id, list);
    } else {
      plain.push(event);
    }
  }
  for (const event of plain) {
    eventLines(event, `${event.id}${UID_SUFFIX}`, context);
    lines.push('END:VEVENT');
  }
  for (const s of series) {
    const uid = `${s.id}${UID_SUFFIX}`;
    eventLines(s, uid, context);
    lines.push(`RRULE:${recurrenceRule(s)}`);
    const detached = detachedBySeries.get(s.id) ?? [];
    const detachedSlots = new Set(detached.map((d) => d.recurrenceOriginalDate ?? d.date));
    const start = minutesOfTime(s.start);
    for (const excluded of [...new Set(s.recurrence!.excludedDates ?? [])].sort()) {
      if (!detachedSlots.has(excluded)) lines.push(`EXDATE:${floatingTime(excluded, start)}`);
    }
    lines.push('END:VEVENT');
    for (const occurrence of detached) {
      eventLines(occurrence, uid, context);
      lines.push(`RECURRENCE-ID:${floatingTime(occurrence.recurrenceOriginalDate ?? occurrence.date, start)}`);
      lines.push(foldLine(`${ID_PROPERTY.toUpperCase()}:${occurrence.id.replace(/[\r\n]/g, '')}`));
      lines.push('END:VEVENT');
    }
  }
  lines.push('END:VCALENDAR', '');
  return lines.join('\r\n');
}
