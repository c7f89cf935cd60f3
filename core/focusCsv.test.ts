import { describe, expect, it } from 'vitest';
import { csvField, focusCsv } from './focusCsv';
import type { CalendarEvent, Project } from './records';

const HEADERS = { date: 'Date', start: 'Start', end: 'End', minutes: 'Minutes', title: 'Title', project: 'Project', note: 'Note' };
const NOW = new Date('2026-05-20T12:00:00');
const projects: Project[] = [{ id: 'p', name: '论文, 第二章', description: '', color: '#000000', archived: false, createdAt: '2026-01-01T00:00:00.000Z' }];

function record(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '09:00', duration: 50, title: fields.id, type: 'focus', note: '', ...fields };
}

/** RFC 4180 rows read back by a small reader of its own. */
function readCsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i += 1) {
    const c = text[i]!;
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i += 1;
      } else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') {
      row.push(field);
      field = '';
    } else if (c === '\r' && text[i + 1] === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
      i += 1;
    } else field += c;
  }
  return rows;
}

describe('focus records as CSV', () => {
  it.each([
    ['plain', 'plain'],
    ['a, b', '"a, b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\nlines', '"two\nlines"'],
    ['中文', '中文'],
    ['', ''],
  ])('quotes %j as %j', (value, expected) => {
    expect(csvField(value)).toBe(expected);
  });

  it('starts with a byte-order mark and a header, one row per focus record within the range, by date and start', () => {
    const events = [
      record({ id: 'late', date: '2026-05-04', start: '23:30', duration: 90, title: '写作 "初稿"', projectId: 'p', note: 'a\nb' }),
      record({ id: 'early', date: '2026-05-04', start: '08:00' }),
      record({ id: 'outside', date: '2026-06-01' }),
      record({ id: 'life', date: '2026-05-05', type: 'life' }),
      record({ id: 'weekly', date: '2026-04-28', start: '07:00', recurrence: { frequency: 'weekly' } }),
    ];
    const text = focusCsv({ events, projects }, { headers: HEADERS, now: NOW, range: { from: '2026-05-01', to: '2026-05-10' } });
    expect(text.startsWith('\uFEFFDate,Start,End,Minutes,Title,Project,Note\r\n')).toBe(true);
    expect(readCsv(text.slice(1))).toEqual([
      ['Date', 'Start', 'End', 'Minutes', 'Title', 'Project', 'Note'],
      ['2026-05-04', '08:00', '08:50', '50', 'early', '', ''],
      ['2026-05-04', '23:30', '01:00', '90', '写作 "初稿"', '论文, 第二章', 'a\nb'],
      ['2026-05-05', '07:00', '07:50', '50', 'weekly', '', ''],
    ]);
  });

  it('takes every record when there is no range', () => {
    const events = [record({ id: 'old', date: '2019-01-01' }), record({ id: 'new', date: '2026-05-20' })];
    const rows = readCsv(focusCsv({ events, projects: [] }, { headers: HEADERS, now: NOW }).slice(1));
    expect(rows.slice(1).map((r) => r[4])).toEqual(['old', 'new']);
  });
});
