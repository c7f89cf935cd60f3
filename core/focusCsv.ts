// Focus records as a spreadsheet: one row per record, RFC 4180 quoting, and a
// byte-order mark so spreadsheet programs read the UTF-8 text (Chinese titles
// above all) as UTF-8.

import { minutesOfTime, timeOfMinutes, toDateKey } from './dates';
import { expandOccurrences } from './recurrence';
import type { AppData, DateKey } from './records';

export const CSV_COLUMNS = ['date', 'start', 'end', 'minutes', 'title', 'project', 'note'] as const;
export type CsvColumn = (typeof CSV_COLUMNS)[number];

export interface FocusCsvOptions {
  /** Inclusive date range; every record when absent. */
  range?: { from: DateKey; to: DateKey };
  /** Header text of each column, in the reader's language. */
  headers: Record<CsvColumn, string>;
  /** Today, the last day of series that never end when there is no range. */
  now: Date;
}

/** One field, quoted when it holds a comma, a quote or a line break. */
export function csvField(value: string): string {
  return /[",\r\n]/.test(value) ? `"${value.replaceAll('"', '""')}"` : value;
}

function csvRow(fields: readonly string[]): string {
  return `${fields.map(csvField).join(',')}\r\n`;
}

/** The whole file: BOM, header row, then the focus records by date and start. */
export function focusCsv(data: Pick<AppData, 'events' | 'projects'>, options: FocusCsvOptions): string {
  const focus = data.events.filter((e) => e.type === 'focus');
  let range = options.range;
  if (range === undefined) {
    let from = toDateKey(options.now);
    let to = from;
    for (const e of focus) {
      if (e.date < from) from = e.date;
      if (e.date > to) to = e.date;
    }
    range = { from, to };
  }
  const projectNames = new Map(data.projects.map((p) => [p.id, p.name]));
  let out = `\uFEFF${csvRow(CSV_COLUMNS.map((c) => options.headers[c]))}`;
  for (const record of expandOccurrences(focus, range.from, range.to)) {
    const end = (minutesOfTime(record.start) + record.duration) % 1440;
    out += csvRow([
      record.date,
      record.start,
      timeOfMinutes(end),
      String(record.duration),
      record.title,
      record.projectId === undefined ? '' : (projectNames.get(record.projectId) ?? ''),
      record.note,
    ]);
  }
  return out;
}
