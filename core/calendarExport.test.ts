import fc from 'fast-check';
import ICAL from 'ical.js';
import { describe, expect, it } from 'vitest';
import { exportCalendar, UID_SUFFIX } from './calendarExport';
import { importedRecords, readCalendarFile } from './calendarImport';
import { dateKeyParts, keyOfDayNumber, dayNumberOfKey, shiftDateKey, timeOfMinutes } from './dates';
import type { CalendarEvent, Project, RecurrenceRule } from './records';
import { expandOccurrences } from './recurrence';
import { applyRecurrenceCommand } from './seriesEdits';

// ---- a second, independent reading of the written text ----

interface ContentLine {
  name: string;
  params: Record<string, string>;
  value: string;
}

/** Lines after undoing the folding: a CRLF followed by one space or tab joins two lines. */
function unfold(text: string): string[] {
  return text.replace(/\r\n[ \t]/g, '').split('\r\n');
}

/** A TEXT value with its escapes undone. */
function unescapeText(value: string): string {
  return value.replace(/\\([\\;,nN])/g, (_, c: string) => (c === 'n' || c === 'N' ? '\n' : c));
}

/** Splits "NAME;P=V:value", honouring quoted parameter values. */
function contentLine(line: string): ContentLine {
  let i = 0;
  let inQuotes = false;
  while (i < line.length) {
    const c = line[i];
    if (c === '"') inQuotes = !inQuotes;
    else if (c === ':' && !inQuotes) break;
    i += 1;
  }
  const [name, ...params] = line.slice(0, i).split(';');
  return {
    name: name!.toUpperCase(),
    params: Object.fromEntries(params.map((p) => p.split('=') as [string, string])),
    value: line.slice(i + 1),
  };
}

/** The VEVENTs of the text as lists of content lines. */
function vevents(text: string): ContentLine[][] {
  const out: ContentLine[][] = [];
  let current: ContentLine[] | undefined;
  for (const raw of unfold(text)) {
    if (raw === '') continue;
    const line = contentLine(raw);
    if (line.name === 'BEGIN' && line.value === 'VEVENT') current = [];
    else if (line.name === 'END' && line.value === 'VEVENT') {
      out.push(current!);
      current = undefined;
    } else current?.push(line);
  }
  return out;
}

const prop = (lines: ContentLine[], name: string) => lines.find((l) => l.name === name)?.value;
const props = (lines: ContentLine[], name: string) => lines.filter((l) => l.name === name).map((l) => l.value);

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '09:00', duration: 60, title: fields.id, type: 'life', note: '', ...fields };
}

const NOW = new Date('2026-03-01T12:00:00Z');
const book: Project = { id: 'p1', name: 'Book, part 2', description: '', color: '#6f8d73', archived: false, createdAt: '2026-01-01T00:00:00.000Z' };

function exportOf(events: CalendarEvent[], options: Partial<Parameters<typeof exportCalendar>[1]> = {}): string {
  return exportCalendar({ events, projects: [book] }, { includeFocus: true, now: NOW, ...options });
}

describe('the written file', () => {
  it('has CRLF line ends, physical lines of at most 75 octets and escaped text a second reader gets back', () => {
    const text = fc.string({ unit: fc.constantFrom('a', 'é', '中', '😀', ',', ';', '\\', '\n', ' ', ':', '"'), maxLength: 120 });
    fc.assert(
      fc.property(text, text, (title, note) => {
        const file = exportOf([event({ id: 'e1', date: '2026-04-02', title, note })]);
        expect(file.endsWith('\r\n')).toBe(true);
        expect(file.replaceAll('\r\n', '')).not.toMatch(/[\r\n]/);
        for (const line of file.split('\r\n')) expect(new TextEncoder().encode(line).length).toBeLessThanOrEqual(75);
        // Folding never splits a character: every physical line is whole UTF-8.
        for (const line of file.split('\r\n')) expect(line).not.toMatch(/[\uD800-\uDBFF]$|^[ \t]?[\uDC00-\uDFFF]/);
        const [lines] = vevents(file);
        expect(unescapeText(prop(lines!, 'SUMMARY')!)).toBe(title);
        expect(prop(lines!, 'DESCRIPTION') === undefined ? '' : unescapeText(prop(lines!, 'DESCRIPTION')!)).toBe(note);
        const parsed = new ICAL.Component(ICAL.parse(file)).getFirstSubcomponent('vevent')!;
        expect(parsed.getFirstPropertyValue('summary')).toBe(title);
      }),
      { numRuns: 150 },
    );
  });

  it('names us, the version and one VEVENT per record with floating times, a stamp and our UID', () => {
    const file = exportOf([
      event({ id: 'a', date: '2026-04-02', start: '23:30', duration: 90, note: 'n' }),
      event({ id: 'f', date: '2026-04-03', type: 'focus', projectId: 'p1' }),
    ]);
    const top = unfold(file).slice(0, 4).map(contentLine);
    expect(top[0]).toMatchObject({ name: 'BEGIN', value: 'VCALENDAR' });
    expect(prop(top, 'PRODID')).toMatch(/Wendmoor/);
    expect(prop(top, 'VERSION')).toBe('2.0');
    const [a, f] = vevents(file);
    expect(prop(a!, 'UID')).toBe(`a${UID_SUFFIX}`);
    expect(prop(a!, 'DTSTART')).toBe('20260402T233000');
    expect(prop(a!, 'DTEND')).toBe('20260403T010000');
    expect(prop(a!, 'DTSTAMP')).toBe('20260301T120000Z');
    expect(prop(a!, 'CATEGORIES')).toBe('life');
    expect(prop(a!, 'DESCRIPTION')).toBe('n');
    expect(prop(f!, 'CATEGORIES')).toBe('focus,Book\\, part 2');
    expect(prop(f!, 'DESCRIPTION')).toBeUndefined();
  });

  it.each<[string, RecurrenceRule, string, string]>([
    ['daily', { frequency: 'daily' }, '2026-04-02', 'FREQ=DAILY'],
    ['weekly until', { frequency: 'weekly', endsBefore: '2026-06-01' }, '2026-04-02', 'FREQ=WEEKLY;UNTIL=20260531T235959'],
    ['monthly on the 31st without fallback', { frequency: 'monthly' }, '2026-01-31', 'FREQ=MONTHLY'],
    ['monthly fallback on the 31st', { frequency: 'monthly', monthEndFallback: true }, '2026-01-31', 'FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1'],
    ['monthly fallback on the 29th', { frequency: 'monthly', monthEndFallback: true }, '2026-01-29', 'FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1'],
    ['monthly fallback before the 29th needs none', { frequency: 'monthly', monthEndFallback: true }, '2026-01-15', 'FREQ=MONTHLY'],
  ])('writes the rule of a %s series', (_, recurrence, date, rrule) => {
    const [series] = vevents(exportOf([event({ id: 's', date, recurrence })]));
    expect(prop(series!, 'RRULE')).toBe(rrule);
  });

  it('writes EXDATE only for slots without a detached occurrence, which gets the series UID and its slot', () => {
    const events = [
      event({ id: 's', date: '2026-04-06', recurrence: { frequency: 'weekly', excludedDates: ['2026-04-13', '2026-04-20'] } }),
      event({ id: 'd', date: '2026-04-21', start: '18:00', title: 'Moved', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-04-20' }),
    ];
    const [series, detached] = vevents(exportOf(events));
    expect(props(series!, 'EXDATE')).toEqual(['20260413T090000']);
    expect(prop(detached!, 'UID')).toBe(`s${UID_SUFFIX}`);
    expect(prop(detached!, 'RECURRENCE-ID')).toBe('20260420T090000');
    expect(prop(detached!, 'DTSTART')).toBe('20260421T180000');
  });

  it('leaves out a series cut back to nothing and control characters, which a reader would refuse', () => {
    const file = exportOf([
      event({ id: 'empty', date: '2026-04-06', recurrence: { frequency: 'weekly', endsBefore: '2026-04-06' } }),
      event({ id: 'odd', date: '2026-04-06', title: 'a\u0001b\u001fc\td' }),
    ]);
    expect(vevents(file).map((lines) => prop(lines, 'UID'))).toEqual([`odd${UID_SUFFIX}`]);
    expect(prop(vevents(file)[0]!, 'SUMMARY')).toBe('abc\td');
    const result = readCalendarFile(file, { eventIds: [], projects: [] }, { now: NOW, newId: nextId });
    expect(result.ok && result.preview.events.map((e) => e.event.title)).toEqual(['abc\td']);
  });

  it('leaves focus records out when asked and keeps to a date range', () => {
    const events = [
      event({ id: 'early', date: '2026-03-30' }),
      event({ id: 'inside', date: '2026-04-02' }),
      event({ id: 'focus', date: '2026-04-02', type: 'focus' }),
      event({ id: 'weekly', date: '2026-03-02', recurrence: { frequency: 'weekly', excludedDates: ['2026-03-09', '2026-04-13'] } }),
    ];
    const file = exportOf(events, { includeFocus: false, range: { from: '2026-04-01', to: '2026-04-30' } });
    const uids = vevents(file).map((lines) => prop(lines, 'UID'));
    expect(uids).toEqual([`inside${UID_SUFFIX}`, `weekly${UID_SUFFIX}`]);
    const weekly = vevents(file)[1]!;
    // The series starts on its first occurrence in the range and ends with it.
    expect(prop(weekly, 'DTSTART')).toBe('20260406T090000');
    expect(prop(weekly, 'RRULE')).toBe('FREQ=WEEKLY;UNTIL=20260430T235959');
    expect(props(weekly, 'EXDATE')).toEqual(['20260413T090000']);
  });
});

// ---- round trip ----

const FROM = '2026-01-01';
const TO = '2028-12-31';
const dayArb = fc.integer({ min: dayNumberOfKey('2025-12-01'), max: dayNumberOfKey('2028-06-30') }).map(keyOfDayNumber);
const timeArb = fc.integer({ min: 0, max: 95 }).map((q) => timeOfMinutes(q * 15));
const titleArb = fc.string({ unit: fc.constantFrom('a', 'Z', '中', ',', ';', '\\', ' ', '😀'), minLength: 1, maxLength: 20 }).map((t) => t.trim() || 'x');
const typeArb = fc.constantFrom('rest', 'health', 'life', 'focus') as fc.Arbitrary<CalendarEvent['type']>;

interface SeriesPlan {
  date: string;
  start: string;
  duration: number;
  title: string;
  type: CalendarEvent['type'];
  frequency: 'daily' | 'weekly' | 'monthly';
  monthEnd: boolean;
  endsAfterDays: number | null;
  exclusions: number[];
  edits: { slot: number; shift: number; start: string; title: string }[];
}

const seriesArb: fc.Arbitrary<SeriesPlan> = fc.record({
  date: fc.oneof(dayArb, fc.constantFrom('2026-01-29', '2026-01-30', '2026-01-31', '2026-03-31', '2027-08-30')),
  start: timeArb,
  duration: fc.integer({ min: 0, max: 600 }),
  title: titleArb,
  type: typeArb,
  frequency: fc.constantFrom('daily', 'weekly', 'monthly'),
  monthEnd: fc.boolean(),
  endsAfterDays: fc.option(fc.integer({ min: 1, max: 900 })),
  exclusions: fc.array(fc.nat(40), { maxLength: 4 }),
  edits: fc.array(fc.record({ slot: fc.nat(40), shift: fc.integer({ min: -3, max: 3 }), start: timeArb, title: titleArb }), { maxLength: 3 }),
});

let counter = 0;
const nextId = () => `gen-${(counter += 1)}`;

/** A series with exclusions and edited single occurrences, made the way the editor makes them. */
function buildSeries(plan: SeriesPlan, index: number): CalendarEvent[] {
  const id = `series-${index}`;
  const recurrence: RecurrenceRule = { frequency: plan.frequency };
  if (plan.monthEnd) recurrence.monthEndFallback = true;
  if (plan.endsAfterDays !== null) recurrence.endsBefore = shiftDateKey(plan.date, plan.endsAfterDays);
  let events: CalendarEvent[] = [{ id, date: plan.date, start: plan.start, duration: plan.duration, title: plan.title, type: plan.type, note: '' }];
  events[0]!.recurrence = recurrence;
  const slots = expandOccurrences(events, plan.date, shiftDateKey(plan.date, 1300)).map((o) => o.date);
  if (slots.length === 0) return events;
  for (const n of plan.exclusions) {
    const slot = slots[n % slots.length]!;
    events = applyRecurrenceCommand(events, { seriesId: id, occurrenceDate: slot, scope: 'single', change: { kind: 'delete' } }, nextId());
  }
  for (const edit of plan.edits) {
    const slot = slots[edit.slot % slots.length]!;
    const draft = { date: shiftDateKey(slot, edit.shift), start: edit.start, duration: 30, title: edit.title, type: plan.type, note: 'moved' };
    events = applyRecurrenceCommand(events, { seriesId: id, occurrenceDate: slot, scope: 'single', change: { kind: 'save', draft } }, nextId());
  }
  return events;
}

const documentArb = fc.record({
  series: fc.array(seriesArb, { maxLength: 4 }),
  singles: fc.array(fc.record({ date: dayArb, start: timeArb, duration: fc.integer({ min: 0, max: 1500 }), title: titleArb, type: typeArb }), { maxLength: 5 }),
});

const shown = (events: CalendarEvent[]) =>
  expandOccurrences(events, FROM, TO)
    .map((o) => `${o.date} ${o.start} ${o.duration} ${o.type} ${o.title}`)
    .sort();

describe('export then import into an empty profile', () => {
  it('gives back the same occurrences over three years, and the same ids', () => {
    fc.assert(
      fc.property(documentArb, ({ series, singles }) => {
        const events = [
          ...series.flatMap(buildSeries),
          ...singles.map((s, i) => ({ id: `single-${i}`, note: '', ...s }) as CalendarEvent),
        ];
        const file = exportCalendar({ events, projects: [] }, { includeFocus: true, now: NOW });
        const result = readCalendarFile(file, { eventIds: [], projects: [] }, { now: NOW, newId: nextId, timeZone: 'Asia/Shanghai' });
        if (!result.ok) throw new Error(result.error);
        const back = importedRecords(result.preview, 'life').events;
        expect(shown(back)).toEqual(shown(events));
        expect(back.map((e) => e.id).sort()).toEqual(events.map((e) => e.id).sort());
        expect(result.preview.skipped).toEqual([]);
      }),
      { numRuns: 120 },
    );
  });

  it('keeps a month-end series on the same dates the library itself computes from the written rule', () => {
    const series = event({ id: 'm', date: '2026-01-31', recurrence: { frequency: 'monthly', monthEndFallback: true, endsBefore: '2027-01-01' } });
    const ours = expandOccurrences([series], '2026-01-01', '2026-12-31').map((o) => o.date);
    const [lines] = vevents(exportOf([series]));
    // The library's own iterator mishandles BYSETPOS on month days, so the
    // written rule is read here by its meaning: the last listed day each month has.
    const days = prop(lines!, 'RRULE')!.match(/BYMONTHDAY=([\d,]+)/)![1]!.split(',').map(Number);
    const expected = Array.from({ length: 12 }, (_, m) => {
      const length = new Date(Date.UTC(2026, m + 1, 0)).getUTCDate();
      const day = Math.max(...days.filter((d) => d <= length));
      return `2026-${String(m + 1).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
    });
    expect(ours).toEqual(expected);
    expect(dateKeyParts(ours[1]!)).toEqual([2026, 2, 28]);
  });
});
