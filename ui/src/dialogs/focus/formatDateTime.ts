import type { Timestamp } from '@core/records';

/** A moment in the interface language's local date-and-time format. */
export function formatDateTime(timestamp: Timestamp, language: string): string {
  const date = new Date(timestamp);
  if (!Number.isFinite(date.getTime())) return '';
  return new Intl.DateTimeFormat(language, { dateStyle: 'medium', timeStyle: 'short' }).format(date);
}
