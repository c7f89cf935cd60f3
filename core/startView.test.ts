import { describe, expect, it } from 'vitest';
import { createEnvelope, type DocumentEnvelope } from './envelope';
import { closedGuideState, heavyUserData } from './sampleData';
import type { CalendarEvent } from './records';
import { defaultAppData } from './records';
import { cutStartView, startViewFor } from './startView';
import { buildWeekView } from './weekLayout';

const STAMP = { now: new Date(Date.UTC(2026, 4, 4, 7, 30)), newRevision: () => 'rev-1' };

function envelopeOf(events: CalendarEvent[]): DocumentEnvelope {
  const appData = { ...defaultAppData('Me'), events, remindedOccurrences: ['a@2026-03-02T09:00'], outcomes: [
    { eventId: 's', date: '2026-03-04', outcome: 'kept' as const },
    { eventId: 's', date: '2025-03-04', outcome: 'missed' as const },
  ] };
  return createEnvelope({ appData, guideState: closedGuideState(), languagePreference: 'en' }, 'primary', STAMP);
}

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent {
  return { start: '09:00', duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

// Noon on each day of the two weeks a view covers: the week page drawn from
// the view must be the page drawn from the whole document.
function daysOfView(weekStart: string): Date[] {
  const [y, m, d] = weekStart.split('-').map(Number);
  return Array.from({ length: 14 }, (_, i) => new Date(y!, m! - 1, d! + i, 12));
}

describe('cutStartView', () => {
  it('draws the same weeks as the whole ten-year document, from a small part of it', () => {
    const whole = createEnvelope(heavyUserData(), 'primary', STAMP);
    for (const weekStart of ['2016-05-30', '2019-02-25', '2021-12-27', '2026-05-25']) {
      const view = cutStartView(whole, weekStart);
      expect(view.weekStart).toBe(weekStart);
      expect(view.document.revision).toBe('rev-1');
      expect(view.document.data.appData.events.length).toBeLessThan(whole.data.appData.events.length / 20);
      for (const day of daysOfView(weekStart)) {
        expect(buildWeekView(view.document.data.appData, day, '', day)).toEqual(buildWeekView(whole.data.appData, day, '', day));
      }
    }
    // The cut is a check: a view that drew nothing would also match an empty week.
    const busy = cutStartView(whole, '2021-12-27').document.data.appData.events;
    expect(busy.filter((e) => e.recurrence === undefined).length).toBeGreaterThan(50);
    expect(busy.filter((e) => e.recurrence !== undefined).length).toBeGreaterThan(100);
  });

  it('keeps what a week needs of series and their detached occurrences, and nothing of other weeks', () => {
    const events = [
      // A series whose Wednesday moved to another month: hidden by the exclusion alone.
      event({ id: 's', date: '2026-01-05', recurrence: { frequency: 'weekly', excludedDates: ['2026-03-04'] } }),
      event({ id: 'moved', date: '2026-04-20', recurrenceSourceId: 's', recurrenceOriginalDate: '2026-03-04' }),
      // A series that ended before the weeks, with an occurrence detached into them.
      event({ id: 'ended', date: '2025-01-06', recurrence: { frequency: 'daily', endsBefore: '2025-02-01' } }),
      event({ id: 'kept-on', date: '2026-03-10', recurrenceSourceId: 'ended', recurrenceOriginalDate: '2025-01-20' }),
      // Series that start after the weeks, ended before them or have no day in them.
      event({ id: 'monthly', date: '2026-01-20', recurrence: { frequency: 'monthly' } }),
      event({ id: 'later', date: '2026-03-16', recurrence: { frequency: 'daily' } }),
      event({ id: 'over', date: '2026-01-01', recurrence: { frequency: 'daily', endsBefore: '2026-03-02' } }),
      event({ id: 'first-day', date: '2026-03-02', start: '23:00', duration: 120 }),
      event({ id: 'last-day', date: '2026-03-15' }),
      event({ id: 'before', date: '2026-03-01' }),
      event({ id: 'after', date: '2026-03-16' }),
    ];
    const whole = envelopeOf(events);
    const view = cutStartView(whole, '2026-03-02').document;
    expect(view.data.appData.events.map((e) => e.id)).toEqual(['s', 'ended', 'kept-on', 'first-day', 'last-day']);
    expect(view.data.appData.outcomes).toEqual([{ eventId: 's', date: '2026-03-04', outcome: 'kept' }]);
    expect(view.data.appData).not.toHaveProperty('remindedOccurrences');
    expect(view.data.guideState).toBe(whole.data.guideState);
    for (const day of daysOfView('2026-03-02')) {
      expect(buildWeekView(view.data.appData, day, '', day)).toEqual(buildWeekView(whole.data.appData, day, '', day));
    }
  });
});

describe('startViewFor', () => {
  const view = JSON.parse(JSON.stringify(cutStartView(envelopeOf([event({ id: 'a', date: '2026-03-03' })]), '2026-03-02')));

  it.each([
    ['the first week', new Date(2026, 2, 2, 0, 0), true],
    ['the second week', new Date(2026, 2, 15, 23, 59), true],
    ['the week after', new Date(2026, 2, 16, 0, 0), false],
    ['the week before', new Date(2026, 2, 1, 23, 59), false],
  ])('takes a view on %s: %s', (_, now, taken) => {
    const document = startViewFor(view, now);
    expect(document !== null).toBe(taken);
    if (taken) expect(document!.document.data.appData.events.map((e) => e.id)).toEqual(['a']);
  });

  it.each([
    ['nothing', null],
    ['a text', 'view'],
    ['no week', { document: view.document }],
    ['a damaged document', { ...view, document: { ...view.document, data: { ...view.document.data, appData: { events: 'x' } } } }],
    ['a newer format', { ...view, document: { ...view.document, formatVersion: 2 } }],
  ])('refuses %s', (_, value) => {
    expect(startViewFor(value, new Date(2026, 2, 4, 12))).toBeNull();
  });
});
