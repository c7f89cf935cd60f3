import { describe, expect, it } from 'vitest';
import { canSaveDraft, duplicateDraft, durationOfDigits, saveBlock } from './eventDraft';

describe('what may be saved', () => {
  it.each([
    ['a name and 15 minutes', 'Walk', 15, true],
    ['a long but exact duration', 'Trip', 60 * 24 * 365, true],
    ['a name of spaces', '   ', 60, false],
    ['14 minutes', 'Walk', 14, false],
    ['an empty duration', 'Walk', durationOfDigits(''), false],
    ['hundreds of pasted digits', 'Walk', durationOfDigits('9'.repeat(400)), false],
    ['more digits than a number holds exactly', 'Walk', durationOfDigits('9007199254740993'), false],
  ])('%s: %s', (_, title, duration, expected) => {
    expect(canSaveDraft({ title, duration })).toBe(expected);
  });

  it.each([
    // form, stored already, why Save is held back
    [{ title: 'Walk', duration: 14, type: 'life' }, false, { field: 'duration', minimum: 15 }],
    [{ title: 'Walk', duration: 2, type: 'life' }, true, undefined],
    [{ title: 'Timer', duration: 2, type: 'focus' }, true, undefined],
    [{ title: 'Timer', duration: 0, type: 'focus' }, true, { field: 'duration', minimum: 1 }],
    [{ title: ' ', duration: 60, type: 'life' }, true, { field: 'title' }],
  ] as const)('%j stored %s is held back by %j', (form, existing, expected) => {
    expect(saveBlock(form, existing)).toEqual(expected);
    expect(canSaveDraft(form, existing)).toBe(expected === undefined);
  });

  it('reads digits and ignores everything else', () => {
    expect(durationOfDigits('1a2 0')).toBe(120);
    expect(durationOfDigits('9'.repeat(400))).toBe(Infinity);
  });
});

describe('duplicateDraft', () => {
  const base = { date: '2026-05-12', start: '18:00', duration: 45, title: ' Swim ', type: 'health' as const, note: 'Lane 3', projectId: 'p' };
  it.each([
    ['a one-off event', base],
    ['a series occurrence', { ...base, recurrence: { frequency: 'weekly' as const, excludedDates: ['2026-05-05'] } }],
    ['a detached occurrence', { ...base, recurrenceSourceId: 's', recurrenceOriginalDate: '2026-05-11' }],
  ])('copies %s as a one-off on the same day', (_name, form) => {
    expect(duplicateDraft(form)).toEqual({ ...base, title: 'Swim' });
  });
});
