import { describe, expect, it } from 'vitest';
import {
  checkTimedFocus,
  focusButtonContent,
  focusDurationMinutes,
  focusElapsedMilliseconds,
  focusLogDefaults,
  formatElapsed,
  isLoggedFocusValid,
  isLongFocus,
  isTimedFocusResultValid,
  localDateTimeValue,
  noonOfDateKey,
  parseLocalDateTime,
  settleRunningFocus,
} from './focus';
import type { AppData, FocusSession } from './records';
import { defaultAppData } from './records';
import { reduceAppData } from './reducer';
import { hasOverlap } from './weekLayout';

const HOUR = 3_600_000;
const local = (y: number, mo: number, d: number, h: number, mi: number, s = 0) => new Date(y, mo - 1, d, h, mi, s);
const iso = (date: Date) => date.toISOString();

const STARTED = local(2026, 3, 4, 9, 0);
const running: FocusSession = { status: 'running', startedAt: iso(STARTED), projectId: 'p1' };
const pending: FocusSession = { status: 'pending', startedAt: iso(STARTED), endedAt: iso(local(2026, 3, 4, 9, 45)), title: 'Deep focus' };

function withSession(session?: FocusSession): AppData {
  const data = defaultAppData('');
  return session === undefined ? data : { ...data, focusSession: session };
}

describe('formatElapsed', () => {
  it.each([
    [0, '00:00'],
    [999, '00:00'],
    [59_999, '00:59'],
    [HOUR - 1, '59:59'],
    [HOUR, '1:00:00'],
    [10 * HOUR + 61_000, '10:01:01'],
    [-5_000, '00:00'],
    [Number.NaN, '00:00'],
  ])('%d ms shows %s', (ms, text) => {
    expect(formatElapsed(ms)).toBe(text);
  });
});

describe('elapsed time and the focus button', () => {
  const clock = local(2026, 3, 4, 10, 30, 15);

  it('counts to the clock while running and to the end while pending', () => {
    expect(focusElapsedMilliseconds(undefined, clock)).toBe(0);
    expect(focusElapsedMilliseconds(running, clock)).toBe(90 * 60_000 + 15_000);
    expect(focusElapsedMilliseconds(running, clock.getTime())).toBe(90 * 60_000 + 15_000);
    expect(focusElapsedMilliseconds(pending, clock)).toBe(45 * 60_000);
    expect(focusElapsedMilliseconds(running, local(2026, 3, 4, 8, 0))).toBe(0);
  });

  it('shows one of three contents by session state', () => {
    expect(focusButtonContent(undefined, clock)).toEqual({ state: 'none', key: 'startFocus' });
    expect(focusButtonContent(pending, clock)).toEqual({ state: 'pending', key: 'focusPending' });
    expect(focusButtonContent(running, clock)).toMatchObject({ state: 'running', key: 'focusRunning', elapsed: '1:30:15' });
  });

  it('warns from exactly 8 hours on', () => {
    expect(isLongFocus(8 * HOUR - 1)).toBe(false);
    expect(isLongFocus(8 * HOUR)).toBe(true);
  });
});

describe('settleRunningFocus', () => {
  it('turns a running session into a pending one ended at the moment', () => {
    const moment = local(2026, 3, 4, 11, 0);
    const settled = settleRunningFocus(withSession(running), moment);
    expect(settled.focusSession).toEqual({ status: 'pending', startedAt: running.startedAt, endedAt: iso(moment), projectId: 'p1' });
    expect(settleRunningFocus(withSession(running), iso(moment))).toEqual(settled);
  });

  it('never ends a session before it started', () => {
    const settled = settleRunningFocus(withSession(running), local(2026, 3, 4, 8, 0));
    expect(settled.focusSession).toMatchObject({ status: 'pending', endedAt: running.startedAt });
    expect(settleRunningFocus(withSession(running), 'not a time').focusSession).toMatchObject({ endedAt: running.startedAt });
  });

  it('returns other data unchanged', () => {
    for (const data of [withSession(), withSession(pending)]) {
      expect(settleRunningFocus(data, local(2026, 3, 4, 11, 0))).toBe(data);
    }
  });
});

describe('timed focus results', () => {
  it.each([
    [20_000, 1],
    [29_999, 1],
    [90_000, 2],
    [30 * 60_000 + 29_999, 30],
    [0, 1],
  ])('%d ms make a record of %i minutes', (ms, minutes) => {
    expect(focusDurationMinutes(ms)).toBe(minutes);
  });

  it('a timer from 23:50 to 00:20 is a record on the first day, 30 minutes from 23:50', () => {
    const check = checkTimedFocus(iso(local(2026, 3, 4, 23, 50, 40)), iso(local(2026, 3, 5, 0, 20, 40)));
    expect(check).toMatchObject({ valid: true, durationMinutes: 30, long: false });
    expect(check.candidate).toEqual({ date: '2026-03-04', start: '23:50', duration: 30 });
  });

  it('end before start is invalid and offers nothing to test for overlap', () => {
    const check = checkTimedFocus(iso(local(2026, 3, 4, 10, 0)), iso(local(2026, 3, 4, 9, 0)));
    expect(check.valid).toBe(false);
    expect(check.candidate).toBeUndefined();
    expect(checkTimedFocus(iso(STARTED), iso(STARTED)).valid).toBe(false);
  });

  it('an interval of exactly 8 hours carries the warning', () => {
    expect(checkTimedFocus(iso(STARTED), iso(new Date(STARTED.getTime() + 8 * HOUR))).long).toBe(true);
  });

  it('the candidate is what the reducer stores, and feeds the overlap test', () => {
    const startedAt = iso(local(2026, 3, 4, 9, 58, 50));
    const endedAt = iso(local(2026, 3, 4, 10, 44, 10));
    const { candidate } = checkTimedFocus(startedAt, endedAt);
    const data = withSession({ status: 'pending', startedAt, endedAt, title: 'Write' });
    const saved = reduceAppData(data, { type: 'focus.save', eventId: 'r', startedAt, endedAt, title: 'Write', note: '' });
    expect(saved.events[0]).toMatchObject(candidate!);

    const walk = { id: 'w', date: '2026-03-04', start: '10:40', duration: 30, title: 'Walk', type: 'health' as const, note: '' };
    expect(hasOverlap([walk], undefined, candidate!)).toBe(true);
    expect(hasOverlap([{ ...walk, start: '10:45' }], undefined, candidate!)).toBe(false);
  });
});

describe('adjusting times in local date-and-time inputs', () => {
  it('shows a timestamp by its local fields and reads the text back with seconds zero', () => {
    const moment = local(2026, 3, 29, 23, 5, 42);
    expect(localDateTimeValue(iso(moment))).toBe('2026-03-29T23:05');
    expect(parseLocalDateTime('2026-03-29T23:05')).toBe(iso(local(2026, 3, 29, 23, 5, 0)));
    expect(parseLocalDateTime(localDateTimeValue(iso(local(2026, 1, 1, 0, 0))))).toBe(iso(local(2026, 1, 1, 0, 0)));
  });

  it.each(['', '2026-03-04', '2026-02-30T10:00', '2026-13-01T10:00', '2026-03-04T24:00', '2026-03-04T10:60', 'soon', '2026-3-4T9:00'])(
    '%j is not a date and time',
    (text) => {
      expect(parseLocalDateTime(text)).toBeUndefined();
    },
  );

  it('an unreadable timestamp shows an empty input', () => {
    expect(localDateTimeValue('nonsense')).toBe('');
  });
});

describe('minutes of focus records', () => {
  it.each([
    ['a logged 15 minutes', () => isLoggedFocusValid({ title: 'x', duration: 15 }), true],
    ['a logged 14 minutes', () => isLoggedFocusValid({ title: 'x', duration: 14 }), false],
    ['a logged blank title', () => isLoggedFocusValid({ title: ' ', duration: 45 }), false],
    ['logged pasted digits (Infinity)', () => isLoggedFocusValid({ title: 'x', duration: Number('9'.repeat(400)) }), false],
    ['logged 2^53 minutes', () => isLoggedFocusValid({ title: 'x', duration: 2 ** 53 }), false],
    ['a timed 1 minute', () => isTimedFocusResultValid({ title: 'x', durationMinutes: 1 }), true],
    ['a timed 0 minutes', () => isTimedFocusResultValid({ title: 'x', durationMinutes: 0 }), false],
    ['a timed Infinity', () => isTimedFocusResultValid({ title: 'x', durationMinutes: Infinity }), false],
  ])('%s', (_name, check, valid) => {
    expect(check()).toBe(valid);
  });

  it.each([
    // now, the proposed date and start of 45 minutes that end at or before now
    [local(2026, 3, 4, 16, 47), '2026-03-04', '16:00'],
    [local(2026, 3, 4, 16, 10), '2026-03-04', '15:25'],
    [local(2026, 3, 4, 16, 0), '2026-03-04', '15:15'],
    [local(2026, 3, 4, 0, 20), '2026-03-03', '23:35'],
  ])('the log form at %s proposes %s %s for 45 minutes', (now, date, start) => {
    expect(focusLogDefaults(now, 'Deep focus')).toEqual({ title: 'Deep focus', date, start, duration: 45 });
  });

  it('a day key reads as its noon', () => {
    expect(noonOfDateKey('2026-03-29')).toEqual(local(2026, 3, 29, 12, 0));
  });
});
