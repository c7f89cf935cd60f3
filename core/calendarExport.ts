// The stored events written as one iCalendar file that other calendar
// programs read: one VEVENT per record, series as RRULE with EXDATE, and a
// series' detached occurrences as VEVENTs sharing its UID.

import ICAL from 'ical.js';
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

/** A floating (zone-less) date-time: the records carry no zone. */
function floatingTime(date: DateKey, minutes: number): ICAL.Time {
  const dayShift = Math.floor(minutes / 1440);
  const [year, month, day] = dateKeyParts(dayShift === 0 ? date : shiftDateKey(date, dayShift));
  const inDay = minutes - dayShift * 1440;
  return ICAL.Time.fromData({ year, month, day, hour: Math.floor(inDay / 60), minute: inDay % 60, second: 0, isDate: false });
}

function utcStamp(now: Date): ICAL.Time {
  return ICAL.Time.fromJSDate(now, true);
}

/**
 * The RRULE of a series. A monthly series on the 29th or later that falls back
 * to the month's last day is written as "the last of the days 28…d", the
 * standard form of the same dates.
 */
function recurrenceRule(series: CalendarEvent): ICAL.Recur {
  const rule = series.recurrence!;
  const data: Record<string, unknown> = { freq: rule.frequency.toUpperCase() };
  const day = dateKeyParts(series.date)[2];
  if (rule.frequency === 'monthly' && rule.monthEndFallback === true && day >= 29) {
    data.bymonthday = Array.from({ length: day - 27 }, (_, i) => 28 + i);
    data.bysetpos = [-1];
  }
  if (rule.endsBefore !== undefined) {
    // UNTIL is inclusive: the end of the day before the first day without the series.
    data.until = floatingTime(shiftDateKey(rule.endsBefore, -1), 1439);
    (data.until as ICAL.Time).second = 59;
  }
  return ICAL.Recur.fromData(data as Parameters<typeof ICAL.Recur.fromData>[0]);
}

interface ExportContext {
  stamp: ICAL.Time;
  projectNames: Map<string, string>;
}

function eventComponent(event: CalendarEvent, uid: string, context: ExportContext): ICAL.Component {
  const component = new ICAL.Component('vevent');
  component.updatePropertyWithValue('uid', uid);
  component.updatePropertyWithValue('dtstamp', context.stamp);
  const start = minutesOfTime(event.start);
  component.updatePropertyWithValue('dtstart', floatingTime(event.date, start));
  component.updatePropertyWithValue('dtend', floatingTime(event.date, start + event.duration));
  component.updatePropertyWithValue('summary', event.title);
  if (event.note !== '') component.updatePropertyWithValue('description', event.note);
  const categories = new ICAL.Property('categories');
  const projectName = event.type === 'focus' && event.projectId !== undefined ? context.projectNames.get(event.projectId) : undefined;
  categories.setValues(projectName === undefined ? [event.type] : [event.type, projectName]);
  component.addProperty(categories);
  return component;
}

/** The series as it shows within the range: its first occurrence there becomes its start. */
function seriesInRange(series: CalendarEvent, range: { from: DateKey; to: DateKey } | undefined): CalendarEvent | undefined {
  const rule = series.recurrence!;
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
  const calendar = new ICAL.Component(['vcalendar', [], []]);
  calendar.updatePropertyWithValue('prodid', CALENDAR_PRODID);
  calendar.updatePropertyWithValue('version', '2.0');
  calendar.updatePropertyWithValue('calscale', 'GREGORIAN');
  const context: ExportContext = { stamp: utcStamp(options.now), projectNames: new Map(data.projects.map((p) => [p.id, p.name])) };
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
  for (const event of plain) calendar.addSubcomponent(eventComponent(event, `${event.id}${UID_SUFFIX}`, context));
  for (const s of series) {
    const uid = `${s.id}${UID_SUFFIX}`;
    const component = eventComponent(s, uid, context);
    component.updatePropertyWithValue('rrule', recurrenceRule(s));
    const detached = detachedBySeries.get(s.id) ?? [];
    const detachedSlots = new Set(detached.map((d) => d.recurrenceOriginalDate ?? d.date));
    const start = minutesOfTime(s.start);
    for (const excluded of [...new Set(s.recurrence!.excludedDates ?? [])].sort()) {
      if (detachedSlots.has(excluded)) continue;
      const exdate = new ICAL.Property('exdate');
      exdate.setValue(floatingTime(excluded, start));
      component.addProperty(exdate);
    }
    calendar.addSubcomponent(component);
    for (const occurrence of detached) {
      const override = eventComponent(occurrence, uid, context);
      override.updatePropertyWithValue('recurrence-id', floatingTime(occurrence.recurrenceOriginalDate ?? occurrence.date, start));
      override.updatePropertyWithValue(ID_PROPERTY, occurrence.id);
      calendar.addSubcomponent(override);
    }
  }
  return `${withFoldLength(() => calendar.toString())}\r\n`;
}

/**
 * The library counts its fold length without the leading space of a
 * continuation line; one less keeps every physical line within 75 octets.
 */
function withFoldLength<T>(write: () => T): T {
  const kept = ICAL.foldLength;
  ICAL.foldLength = 74;
  try {
    return write();
  } finally {
    ICAL.foldLength = kept;
  }
}
