// Dates as words of a language: every weekday and month label of the
// interface comes from here, so the week, insights and the share card agree.

import { parseDateKey } from './dates';
import type { DateKey } from './records';

// Building a DateTimeFormat costs far more than using one, and the labels of
// a period need a few dozen calls.
const formats = new Map<string, Intl.DateTimeFormat>();

export function dateFormat(language: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const id = `${language}|${JSON.stringify(options)}`;
  let format = formats.get(id);
  if (format === undefined) {
    format = new Intl.DateTimeFormat(language, options);
    formats.set(id, format);
  }
  return format;
}

/** Abbreviated weekday of a date key or a local date (English: Mon; Chinese: 周一). */
export function weekdayShortLabel(day: DateKey | Date, language: string): string {
  return dateFormat(language, { weekday: 'short' }).format(typeof day === 'string' ? parseDateKey(day) : day);
}
