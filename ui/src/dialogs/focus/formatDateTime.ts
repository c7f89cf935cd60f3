import { dateFormat } from '@core/dateLabels';
import { timeOfMinutes } from '@core/dates';
import type { Timestamp } from '@core/records';

/**
 * A moment as the interface language writes its date, with the time on the
 * grid's 24-hour clock in every language.
 */
export function formatDateTime(timestamp: Timestamp, language: string): string {
  const date = new Date(timestamp);
  if (!Number.isFinite(date.getTime())) return '';
  // The language decides what joins date and time (", " in English, a space
  // in Chinese): keep everything before the hour, then write the grid's time.
  const parts = dateFormat(language, { dateStyle: 'medium', timeStyle: 'short', hourCycle: 'h23' }).formatToParts(date);
  const hour = parts.findIndex((part) => part.type === 'hour');
  const prefix = parts
    .slice(0, hour < 0 ? parts.length : hour)
    .map((part) => part.value)
    .join('');
  return `${prefix}${timeOfMinutes(date.getHours() * 60 + date.getMinutes())}`;
}
