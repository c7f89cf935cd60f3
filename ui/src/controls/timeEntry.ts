// The rules of the hour and minute selects, apart from their markup.

import type { TimeOfDay } from '@core/records';

const TIME = /^\d{2}:\d{2}$/;
const MINUTE_STEP = 5;

const pad2 = (value: number) => String(value).padStart(2, '0');

export interface TimeEntryState {
  hour: number;
  minute: number;
  hours: number[];
  /** The 5-minute grid, led by the current minute when it is off the grid. */
  minutes: number[];
  /** The current minute when it is off the grid, kept so an unchanged time keeps it. */
  originalMinute?: number;
  minuteDisabled: boolean;
}

const onGrid = (minute: number) => minute % MINUTE_STEP === 0 && minute < 60;

/** What the two selects show for a value; hour 24 only when the end of the day is allowed. */
export function timeEntryState(value: TimeOfDay, allowEndOfDay = false): TimeEntryState {
  const hours = Array.from({ length: allowEndOfDay ? 25 : 24 }, (_, h) => h);
  const grid = Array.from({ length: 60 / MINUTE_STEP }, (_, i) => i * MINUTE_STEP);
  const [rawHour, rawMinute] = TIME.test(value) ? value.split(':').map(Number) : [0, 0];
  const hour = hours.includes(rawHour!) ? rawHour! : 0;
  const minute = rawMinute!;
  const state: TimeEntryState = { hour, minute, hours, minutes: grid, minuteDisabled: hour === 24 };
  if (!onGrid(minute)) {
    state.originalMinute = minute;
    state.minutes = [minute, ...grid];
  }
  return state;
}

/** The time after choosing an hour: an off-grid minute becomes 00; hour 24 is always 24:00. */
export function withHour(value: TimeOfDay, hour: number, allowEndOfDay = false): TimeOfDay {
  if (hour === 24) return '24:00';
  const { minute } = timeEntryState(value, allowEndOfDay);
  return `${pad2(hour)}:${pad2(onGrid(minute) ? minute : 0)}`;
}

/** The time after choosing a minute: the shown hour with that minute. */
export function withMinute(value: TimeOfDay, minute: number, allowEndOfDay = false): TimeOfDay {
  return `${pad2(timeEntryState(value, allowEndOfDay).hour)}:${pad2(minute)}`;
}

export const twoDigits = pad2;
