import { describe, expect, it } from 'vitest';
import { movedPlace, nudgedPlace, pointerMinute, resizedDuration, type BlockPlace, type MoveView, type NudgeCommand } from './blockMove';

const keys = ['2026-05-04', '2026-05-05', '2026-05-06', '2026-05-07', '2026-05-08', '2026-05-09', '2026-05-10'];
// 08:00–21:00 at 56 pixels an hour, seven columns of 100 pixels.
const view: MoveView = { keys, calendarStartMinute: 480, calendarEndMinute: 1260, calendarDuration: 780 };
const grid = { width: 700, height: 728 };
const yOf = (minute: number) => ((minute - 480) / 60) * 56;
const xOf = (column: number) => column * 100 + 50;

describe('pointerMinute', () => {
  it.each([
    { point: { x: 0, y: 0 }, column: 0, minute: 480 },
    { point: { x: 700, y: 728 }, column: 6, minute: 1260 },
    { point: { x: -30, y: -50 }, column: 0, minute: 480 },
    { point: { x: 250, y: yOf(600) }, column: 2, minute: 600 },
  ])('$point → column $column, minute $minute', ({ point, column, minute }) => {
    const at = pointerMinute(view, point, grid);
    expect(at.column).toBe(column);
    expect(at.minute).toBeCloseTo(minute, 6);
  });
});

describe('movedPlace', () => {
  it.each([
    // Pressed 20 minutes into a block that started Tuesday 10:00, released over Wednesday 14:50.
    { name: 'day and hour', duration: 60, grab: 20, x: xOf(2), minute: 890, date: '2026-05-06', start: '14:30' },
    { name: 'snaps to the nearer quarter hour', duration: 60, grab: 0, x: xOf(1), minute: 607, date: '2026-05-05', start: '10:00' },
    { name: 'halfway rounds up', duration: 60, grab: 0, x: xOf(1), minute: 607.5, date: '2026-05-05', start: '10:15' },
    { name: 'held at the range start', duration: 60, grab: 30, x: xOf(0), minute: 490, date: '2026-05-04', start: '08:00' },
    { name: 'ends by the range end', duration: 90, grab: 0, x: xOf(6), minute: 1250, date: '2026-05-10', start: '19:30' },
    { name: 'longer than the range starts with it', duration: 900, grab: 0, x: xOf(3), minute: 700, date: '2026-05-07', start: '08:00' },
    { name: 'pointer right of the grid stays on Sunday', duration: 30, grab: 0, x: 900, minute: 720, date: '2026-05-10', start: '12:00' },
  ])('$name', ({ duration, grab, x, minute, date, start }) => {
    expect(movedPlace(view, duration, grab, { x, y: yOf(minute) }, grid)).toEqual({ date, start, duration });
  });
});

describe('resizedDuration', () => {
  it.each([
    { name: 'to 90 minutes', start: '10:00', end: 690, duration: 90 },
    { name: 'snapped end', start: '10:00', end: 697, duration: 90 },
    { name: 'never under 15 minutes', start: '10:00', end: 560, duration: 15 },
    { name: 'an off-grid start keeps the end on the grid', start: '10:05', end: 660, duration: 55 },
    { name: 'stops at the range end', start: '20:00', end: 1400, duration: 60 },
  ])('$name', ({ start, end, duration }) => {
    expect(resizedDuration(view, start, { x: xOf(1), y: yOf(end) }, grid)).toBe(duration);
  });

  it('never reaches past midnight', () => {
    const late: MoveView = { keys, calendarStartMinute: 1320, calendarEndMinute: 1440, calendarDuration: 120 };
    expect(resizedDuration(late, '23:30', { x: 10, y: 112 }, { width: 700, height: 112 })).toBe(30);
  });
});

describe('nudgedPlace', () => {
  const at = (date: string, start: string, duration: number): BlockPlace => ({ date, start, duration });
  it.each<[BlockPlace, NudgeCommand, BlockPlace | undefined]>([
    [at('2026-05-05', '10:00', 60), 'later', at('2026-05-05', '10:15', 60)],
    [at('2026-05-05', '10:00', 60), 'earlier', at('2026-05-05', '09:45', 60)],
    [at('2026-05-05', '00:00', 60), 'earlier', undefined],
    [at('2026-05-05', '23:00', 60), 'later', undefined],
    [at('2026-05-05', '10:00', 60), 'nextDay', at('2026-05-06', '10:00', 60)],
    [at('2026-05-04', '10:00', 60), 'previousDay', at('2026-05-03', '10:00', 60)],
    [at('2026-05-31', '10:00', 60), 'nextDay', at('2026-06-01', '10:00', 60)],
    [at('2026-05-05', '10:00', 60), 'longer', at('2026-05-05', '10:00', 75)],
    [at('2026-05-05', '10:00', 60), 'shorter', at('2026-05-05', '10:00', 45)],
    [at('2026-05-05', '10:00', 15), 'shorter', undefined],
    [at('2026-05-05', '23:30', 30), 'longer', undefined],
  ])('%j %s → %j', (place, command, expected) => {
    expect(nudgedPlace(place, command)).toEqual(expected);
  });
});
