import { describe, expect, it } from 'vitest';
import { importedRecords, MAX_IMPORT_BYTES, readCalendarFile, readCalendarFileInSlices, TITLE_LIMIT } from './calendarImport';
import type { ImportPreview, ImportResult, ImportTarget } from './calendarImport';
import type { CalendarEvent } from './records';
import { reduceAppData } from './reducer';
import { defaultAppData } from './records';

const NOW = new Date('2026-06-15T12:00:00Z');
const EMPTY: ImportTarget = { eventIds: [], projects: [] };

/** A calendar file around the given lines, with CRLF line ends. */
function calendar(...lines: string[]): string {
  return ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Elsewhere//EN', ...lines, 'END:VCALENDAR', ''].join('\r\n');
}

function vevent(...lines: string[]): string[] {
  return ['BEGIN:VEVENT', 'DTSTAMP:20260101T000000Z', ...lines, 'END:VEVENT'];
}

let n = 0;
const newId = () => `new-${(n += 1)}`;

function read(text: string, timeZone = 'Europe/Berlin', target: ImportTarget = EMPTY): ImportResult {
  return readCalendarFile(text, target, { now: NOW, newId, timeZone });
}

function preview(text: string, timeZone?: string, target?: ImportTarget): ImportPreview {
  const result = read(text, timeZone, target);
  if (!result.ok) throw new Error(`import failed: ${result.error}`);
  return result.preview;
}

const NEW_YORK = [
  'BEGIN:VTIMEZONE',
  'TZID:Eastern',
  'BEGIN:STANDARD',
  'DTSTART:19701101T020000',
  'RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU',
  'TZOFFSETFROM:-0400',
  'TZOFFSETTO:-0500',
  'END:STANDARD',
  'BEGIN:DAYLIGHT',
  'DTSTART:19700308T020000',
  'RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU',
  'TZOFFSETFROM:-0500',
  'TZOFFSETTO:-0400',
  'END:DAYLIGHT',
  'END:VTIMEZONE',
];

type Fields = Partial<CalendarEvent>;

describe('times and zones', () => {
  // Berlin is the system zone of these cases: +01:00 in winter, +02:00 in summer.
  it.each<[string, string[], string[], Fields]>([
    ['floating, taken as it is', [], ['DTSTART:20260320T093000', 'DTEND:20260320T101500'], { date: '2026-03-20', start: '09:30', duration: 45 }],
    ['UTC in winter', [], ['DTSTART:20260115T230000Z', 'DTEND:20260116T000000Z'], { date: '2026-01-16', start: '00:00', duration: 60 }],
    ['UTC in summer', [], ['DTSTART:20260715T080000Z', 'DURATION:PT1H30M'], { date: '2026-07-15', start: '10:00', duration: 90 }],
    ['zone from the file, before its DST change', NEW_YORK, ['DTSTART;TZID=Eastern:20260305T090000', 'DTEND;TZID=Eastern:20260305T100000'], { date: '2026-03-05', start: '15:00', duration: 60 }],
    // New York has moved to summer time on 8 March, Berlin only on 29 March.
    ['zone from the file, between the two DST changes', NEW_YORK, ['DTSTART;TZID=Eastern:20260310T090000', 'DTEND;TZID=Eastern:20260310T100000'], { date: '2026-03-10', start: '14:00', duration: 60 }],
    ['named zone without a definition', [], ['DTSTART;TZID=Asia/Tokyo:20260801T090000', 'DTEND;TZID=Asia/Tokyo:20260801T093000'], { date: '2026-08-01', start: '02:00', duration: 30 }],
    ['no end at all', [], ['DTSTART:20260320T093000'], { date: '2026-03-20', start: '09:30', duration: 0 }],
  ])('%s', (_, zones, lines, expected) => {
    const { events } = preview(calendar(...zones, ...vevent('UID:x', 'SUMMARY: Call ', ...lines)));
    expect(events).toHaveLength(1);
    expect(events[0]!.event).toMatchObject({ ...expected, title: 'Call', type: 'life' });
  });

  it('takes floating times as they are in any system zone', () => {
    const file = calendar(...vevent('UID:x', 'DTSTART:20260320T093000'));
    expect(preview(file, 'America/Los_Angeles').events[0]!.event.start).toBe('09:30');
    expect(preview(file, 'Asia/Kolkata').events[0]!.event.start).toBe('09:30');
  });
});

describe('rules', () => {
  it.each<[string, string[], Fields]>([
    ['daily until a UTC instant', ['DTSTART:20260601T090000Z', 'RRULE:FREQ=DAILY;UNTIL=20260610T070000Z'], { date: '2026-06-01', start: '11:00', recurrence: { frequency: 'daily', endsBefore: '2026-06-10' } }],
    ['daily until a date', ['DTSTART:20260601T090000', 'RRULE:FREQ=DAILY;UNTIL=20260610'], { recurrence: { frequency: 'daily', endsBefore: '2026-06-11' } }],
    ['weekly by count', ['DTSTART:20260601T090000', 'RRULE:FREQ=WEEKLY;COUNT=3'], { recurrence: { frequency: 'weekly', endsBefore: '2026-06-22' } }],
    ['weekly on its own weekday', ['DTSTART:20260601T090000', 'RRULE:FREQ=WEEKLY;BYDAY=MO;WKST=SU'], { recurrence: { frequency: 'weekly' } }],
    ['monthly by count skips short months', ['DTSTART:20260131T090000', 'RRULE:FREQ=MONTHLY;COUNT=3'], { recurrence: { frequency: 'monthly', endsBefore: '2026-06-01' } }],
    ['the last of the days 28 to 30', ['DTSTART:20260130T090000', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=30,28,29;BYSETPOS=-1'], { recurrence: { frequency: 'monthly', monthEndFallback: true } }],
    ['the last day of the month from a 31st', ['DTSTART:20260131T090000', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=-1'], { recurrence: { frequency: 'monthly', monthEndFallback: true } }],
    ['exclusions in a zone', ['DTSTART:20260601T090000Z', 'RRULE:FREQ=DAILY', 'EXDATE:20260603T090000Z,20260605T090000Z'], { recurrence: { frequency: 'daily', excludedDates: ['2026-06-03', '2026-06-05'] } }],
  ])('%s becomes a series', (_, lines, expected) => {
    const result = preview(calendar(...vevent('UID:r', 'SUMMARY:R', ...lines)));
    expect(result.seriesCount).toBe(1);
    expect(result.events.map((e) => e.event)).toEqual([expect.objectContaining(expected)]);
  });

  it('turns overrides into detached occurrences of the series and cancelled ones into exclusions', () => {
    const file = calendar(
      ...vevent('UID:w', 'SUMMARY:Swim', 'DTSTART:20260601T090000', 'RRULE:FREQ=WEEKLY', 'EXDATE:20260615T090000'),
      ...vevent('UID:w', 'SUMMARY:Swim late', 'RECURRENCE-ID:20260608T090000', 'DTSTART:20260609T180000', 'DTEND:20260609T190000'),
      ...vevent('UID:w', 'SUMMARY:Swim', 'RECURRENCE-ID:20260622T090000', 'STATUS:CANCELLED', 'DTSTART:20260622T090000'),
    );
    const events = preview(file).events.map((e) => e.event);
    expect(events).toHaveLength(2);
    expect(events[0]!.recurrence?.excludedDates).toEqual(['2026-06-08', '2026-06-15', '2026-06-22']);
    expect(events[1]).toMatchObject({ date: '2026-06-09', start: '18:00', duration: 60, title: 'Swim late', recurrenceSourceId: events[0]!.id, recurrenceOriginalDate: '2026-06-08' });
  });

  it.each([
    ['every other week', 'FREQ=WEEKLY;INTERVAL=2', 'DTSTART:20260601T090000', 54],
    ['several weekdays', 'FREQ=WEEKLY;BYDAY=MO,WE', 'DTSTART:20260601T090000', 214],
    ['yearly', 'FREQ=YEARLY', 'DTSTART:20200229T090000', 1],
    ['yearly until', 'FREQ=YEARLY;UNTIL=20270301T000000Z', 'DTSTART:20100301T090000', 1],
  ])('imports a rule the records cannot hold (%s) as occurrences within the window', (_, rule, start, count) => {
    const result = preview(calendar(...vevent('UID:u', 'SUMMARY:Odd', start, `RRULE:${rule}`)));
    expect(result.seriesCount).toBe(0);
    expect(result.expandedEntries).toEqual([{ title: 'Odd', occurrences: count }]);
    expect(result.events).toHaveLength(count);
    for (const { event } of result.events) {
      expect(event.recurrence).toBeUndefined();
      expect(event.date >= result.window.from && event.date <= result.window.to).toBe(true);
    }
    expect(result.window).toEqual({ from: '2025-06-15', to: '2028-06-14' });
  });
});

describe('what the preview says', () => {
  it('skips all-day entries and entries without a start, and says so', () => {
    const result = preview(
      calendar(
        ...vevent('UID:a', 'SUMMARY:Holiday', 'DTSTART;VALUE=DATE:20260601'),
        ...vevent('UID:b', 'SUMMARY:Someday'),
        ...vevent('UID:c', 'SUMMARY:Real', 'DTSTART:20260601T090000'),
      ),
    );
    expect(result.skipped).toEqual([
      { title: 'Holiday', reason: 'allDay' },
      { title: 'Someday', reason: 'noStart' },
    ]);
    expect(result.events.map((e) => e.event.title)).toEqual(['Real']);
  });

  it('takes the type from categories when it is one of ours, else the chosen one, and links focus records to projects by name', () => {
    const result = preview(
      calendar(
        ...vevent('UID:a', 'SUMMARY:Nap', 'CATEGORIES:Rest', 'DTSTART:20260601T090000'),
        ...vevent('UID:b', 'SUMMARY:Meeting', 'CATEGORIES:Work', 'DTSTART:20260601T100000'),
        ...vevent('UID:c', 'SUMMARY:Draft', 'CATEGORIES:focus,Book', 'DTSTART:20260601T110000'),
        ...vevent('UID:d', 'SUMMARY:Edit', 'CATEGORIES:focus,Thesis', 'DTSTART:20260602T110000'),
      ),
      undefined,
      { eventIds: [], projects: [{ id: 'thesis', name: 'Thesis', description: '', color: '#000000', archived: false, createdAt: '2026-01-01T00:00:00.000Z' }] },
    );
    const { events, projects } = importedRecords(result, 'health');
    expect(events.map((e) => e.type)).toEqual(['rest', 'health', 'focus', 'focus']);
    expect(projects.map((p) => p.name)).toEqual(['Book']);
    expect(events[2]!.projectId).toBe(projects[0]!.id);
    expect(events[3]!.projectId).toBe('thesis');
  });

  it('trims text and cuts what is too long, with a notice', () => {
    const long = '长'.repeat(TITLE_LIMIT + 10);
    const result = preview(calendar(...vevent('UID:a', `SUMMARY:  ${long}`, 'DESCRIPTION:  note  ', 'DTSTART:20260601T090000')));
    expect(result.events[0]!.event.title).toBe('长'.repeat(TITLE_LIMIT));
    expect(result.events[0]!.event.note).toBe('note');
    expect(result.notices).toEqual([{ title: '长'.repeat(TITLE_LIMIT), kind: 'titleCut' }]);
  });

  it('adds nothing when the same file comes a second time', () => {
    const file = calendar(
      ...vevent('UID:w', 'SUMMARY:Swim', 'DTSTART:20260601T090000', 'RRULE:FREQ=WEEKLY'),
      ...vevent('UID:w', 'SUMMARY:Swim late', 'RECURRENCE-ID:20260608T090000', 'DTSTART:20260609T180000'),
      ...vevent('UID:o', 'SUMMARY:Odd', 'DTSTART:20260601T090000', 'RRULE:FREQ=WEEKLY;INTERVAL=2'),
      ...vevent('UID:p', 'SUMMARY:Plain', 'DTSTART:20260601T090000'),
    );
    const first = preview(file);
    let data = defaultAppData('Me');
    data = reduceAppData(data, { type: 'calendar.import', ...importedRecords(first, 'life') });
    expect(data.events.length).toBe(first.events.length);
    const second = preview(file, undefined, { eventIds: data.events.map((e) => e.id), projects: data.projects });
    expect(second.events).toEqual([]);
    expect(second.duplicates).toBe(3);
  });
});

describe('bad input changes nothing and says why', () => {
  const deep = calendar(...Array.from({ length: 50 }, () => 'BEGIN:VEVENT'), ...Array.from({ length: 50 }, () => 'END:VEVENT'));
  it.each<[string, string, string]>([
    ['plain text', 'Dear diary,\r\ntoday nothing happened.\r\n', 'notCalendar'],
    ['JSON', '{"events":[]}', 'notCalendar'],
    ['a cut-off file', calendar(...vevent('UID:a', 'DTSTART:20260601T090000')).slice(0, 120), 'truncated'],
    ['binary', `BEGIN:VCALENDAR\r\n\u0000\u0001\u0002PNG\r\nEND:VCALENDAR\r\n`, 'binary'],
    ['an oversized file', `BEGIN:VCALENDAR\r\n${'X-PAD:'.padEnd(70, 'x')}\r\n`.repeat(Math.ceil(MAX_IMPORT_BYTES / 70)), 'tooLarge'],
    ['a billion occurrences', calendar(...vevent('UID:a', 'DTSTART:20260601T090000', 'RRULE:FREQ=DAILY;COUNT=1000000000')), 'tooManyOccurrences'],
    ['a rule by the minute', calendar(...vevent('UID:a', 'DTSTART:20260601T090000', 'RRULE:FREQ=MINUTELY')), 'tooManyOccurrences'],
    ['a start after its end of rule', calendar(...vevent('UID:a', 'DTSTART:20260601T090000', 'RRULE:FREQ=DAILY;UNTIL=20250101T000000')), 'untilBeforeStart'],
    ['nesting abuse', deep, 'nesting'],
    ['crossed BEGIN and END', calendar('BEGIN:VEVENT', 'BEGIN:VALARM', 'END:VEVENT', 'END:VALARM'), 'malformed'],
  ])('%s', (_, text, error) => {
    const result = read(text);
    expect(result.ok).toBe(false);
    expect(!result.ok && result.error).toBe(error);
  });
});

describe('reading in slices', () => {
  it('gives the same preview as reading at once, pausing between slices', async () => {
    const lines = Array.from({ length: 60 }, (_, i) => vevent(`UID:e${i}`, `SUMMARY:E${i}`, `DTSTART:202606${String((i % 28) + 1).padStart(2, '0')}T090000`)).flat();
    const file = calendar(...NEW_YORK, ...lines, ...vevent('UID:r', 'DTSTART;TZID=Eastern:20260601T090000', 'RRULE:FREQ=WEEKLY;INTERVAL=2'));
    let ticks = 0;
    let pauses = 0;
    const ids = () => {
      let k = 0;
      return () => `id-${(k += 1)}`;
    };
    const sliced = await readCalendarFileInSlices(file, EMPTY, { now: NOW, newId: ids(), timeZone: 'Europe/Berlin' }, {
      // Every look at the clock is one millisecond later: slices of 4 steps.
      clock: () => (ticks += 1),
      pause: async () => {
        pauses += 1;
      },
      budget: 4,
    });
    expect(sliced).toEqual(readCalendarFile(file, EMPTY, { now: NOW, newId: ids(), timeZone: 'Europe/Berlin' }));
    expect(sliced.ok && sliced.preview.events.length).toBe(60 + 54);
    expect(pauses).toBeGreaterThan(10);
  });

  it('reports bad input the same way', async () => {
    const result = await readCalendarFileInSlices('not a calendar', EMPTY, { now: NOW, newId }, { clock: () => 0, pause: async () => {} });
    expect(result).toEqual({ ok: false, error: 'notCalendar' });
  });
});
