import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { minutesOfTime, timeOfMinutes } from './dates';
import type { AppData, CalendarEvent, Occurrence, Project } from './records';
import { defaultAppData } from './records';
import { eventEndMinute, expandOccurrences, toOccurrence } from './recurrence';
import {
  autoScrollDelta,
  blockGeometry,
  buildWeekView,
  currentTimeLine,
  dragDirection,
  groupOverlaps,
  groupTitlesLine,
  hasOverlap,
  isDragMove,
  pointerToSlot,
  searchEvents,
  selectionRange,
  snapMinute,
  timeMarkPositions,
  timeMarks,
} from './weekLayout';
import type { EventGroup } from './weekLayout';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id'>): CalendarEvent {
  return { date: MONDAY, start: '09:00', duration: 60, title: fields.id, type: 'rest', note: '', ...fields };
}

const MONDAY = '2026-03-02';
const WEDNESDAY = '2026-03-04';
const ANCHOR = new Date(2026, 2, 4, 12);
const NOW = new Date(2026, 2, 4, 10, 17, 30);

function data(events: CalendarEvent[], fields: Partial<AppData> = {}): AppData {
  return { ...defaultAppData(''), events, ...fields };
}

const occurrences = (events: CalendarEvent[]) => events.map(toOccurrence);
const ids = (list: { id: string }[]) => list.map((o) => o.id);
const spans = (groups: EventGroup[]) => groups.map((g) => [g.date, g.startMinute, g.endMinute, ids(g.events)]);

describe('groupOverlaps', () => {
  it.each<[string, CalendarEvent[], unknown[]]>([
    [
      'touching events stay apart',
      [event({ id: 'a', start: '09:00' }), event({ id: 'b', start: '10:00' })],
      [
        [MONDAY, 540, 600, ['a']],
        [MONDAY, 600, 660, ['b']],
      ],
    ],
    [
      'a one-minute overlap joins',
      [event({ id: 'b', start: '09:59', duration: 31 }), event({ id: 'a', start: '09:00' })],
      [[MONDAY, 540, 630, ['a', 'b']]],
    ],
    [
      'chains merge',
      [event({ id: 'c', start: '10:30' }), event({ id: 'a', start: '09:00' }), event({ id: 'b', start: '09:30', duration: 90 })],
      [[MONDAY, 540, 690, ['a', 'b', 'c']]],
    ],
    [
      'a long event swallows the later ones',
      [event({ id: 'long', start: '08:00', duration: 300 }), event({ id: 'x', start: '09:00' }), event({ id: 'y', start: '12:00' })],
      [[MONDAY, 480, 780, ['long', 'x', 'y']]],
    ],
    [
      'equal starts are ordered by id, other dates never join',
      [event({ id: 'z', start: '09:00' }), event({ id: 'k', start: '09:00' }), event({ id: 'm', date: '2026-03-03', start: '09:10' })],
      [
        [MONDAY, 540, 600, ['k', 'z']],
        ['2026-03-03', 550, 610, ['m']],
      ],
    ],
  ])('%s', (_, events, expected) => {
    expect(spans(groupOverlaps(occurrences(events)))).toEqual(expected);
  });

  const weekEvents = fc.array(
    fc.record({
      day: fc.integer({ min: 0, max: 6 }),
      startMinute: fc.integer({ min: 0, max: 1439 }),
      duration: fc.integer({ min: 1, max: 300 }),
      series: fc.constantFrom(undefined, 'daily', 'weekly'),
    }),
    { maxLength: 30 },
  );

  it('puts every occurrence of a week in exactly one group of its day, and groups of a day never overlap', () => {
    fc.assert(
      fc.property(weekEvents, (specs) => {
        const events = specs.map((s, i) =>
          event({
            id: `e${i}`,
            date: `2026-03-0${2 + s.day}`,
            start: timeOfMinutes(s.startMinute),
            duration: s.duration,
            ...(s.series === undefined ? {} : { recurrence: { frequency: s.series } }),
          }),
        );
        const week = expandOccurrences(events, MONDAY, '2026-03-08');
        const groups = groupOverlaps(week);

        const seen = new Map<string, number>();
        for (const group of groups) {
          for (const o of group.events) {
            expect(o.date).toBe(group.date);
            seen.set(o.id, (seen.get(o.id) ?? 0) + 1);
          }
          expect(group.startMinute).toBe(Math.min(...group.events.map((o) => minutesOfTime(o.start))));
          expect(group.endMinute).toBe(Math.max(...group.events.map(eventEndMinute)));
        }
        expect(seen.size).toBe(week.length);
        expect([...seen.values()].every((n) => n === 1)).toBe(true);

        for (let i = 1; i < groups.length; i += 1) {
          const [previous, next] = [groups[i - 1]!, groups[i]!];
          if (previous.date === next.date) expect(previous.endMinute).toBeLessThanOrEqual(next.startMinute);
          else expect(previous.date < next.date).toBe(true);
        }
      }),
    );
  });
});

describe('buildWeekView', () => {
  it('lays out the week of the anchor over the display range', () => {
    const view = buildWeekView(data([]), ANCHOR, '', NOW);
    expect(view.keys).toEqual(['2026-03-02', '2026-03-03', '2026-03-04', '2026-03-05', '2026-03-06', '2026-03-07', '2026-03-08']);
    expect(view.dates).toHaveLength(7);
    expect(view).toMatchObject({
      todayKey: WEDNESDAY,
      weekStartKey: MONDAY,
      calendarStartMinute: 480,
      calendarEndMinute: 1260,
      calendarDuration: 780,
      calendarHeight: 728,
      latestCalendarStartMinute: 1255,
      focusMinutes: 0,
      whitespace: { minutes: 5460, rate: 100 },
      visibleEventGroups: [],
      earlyEvents: [],
      lateEvents: [],
      priorityStats: { focusRecords: [], focusMinutes: 0 },
    });
    expect(view).not.toHaveProperty('savedPriority');
  });

  it.each([
    ['22:00', '24:00', [1320, 1380, 1440], 112],
    ['08:30', '21:15', [510, ...Array.from({ length: 13 }, (_, i) => 540 + 60 * i), 1275], (765 / 60) * 56],
    ['08:00', '09:00', [480, 540], 56],
  ])('a range %s–%s has its marks and grid height', (start, end, marks, height) => {
    const view = buildWeekView(data([], { calendarDisplay: { start, end } }), ANCHOR, '', NOW);
    expect(view.timeMarks).toEqual(marks);
    expect(timeMarks(minutesOfTime(start), minutesOfTime(end))).toEqual(marks);
    expect(view.calendarHeight).toBe(height);
  });

  it('splits occurrences between the grid and the earlier and later lists', () => {
    const events = [
      event({ id: 'cut', start: '06:00', duration: 180 }),
      event({ id: 'early', start: '06:00', duration: 90 }),
      event({ id: 'edge', start: '07:00', duration: 60 }),
      event({ id: 'late', start: '21:00', duration: 30 }),
      event({ id: 'evening', start: '20:30', duration: 60 }),
    ];
    const view = buildWeekView(data(events), ANCHOR, '', NOW);
    expect(spans(view.visibleEventGroups)).toEqual([
      [MONDAY, 360, 540, ['cut', 'early', 'edge']],
      [MONDAY, 1230, 1290, ['evening', 'late']],
    ]);
    // The members of a group that reaches into the range are also counted outside it.
    expect(ids(view.earlyEvents)).toEqual(['early', 'edge']);
    expect(ids(view.lateEvents)).toEqual(['late']);

    const alone = buildWeekView(data([event({ id: 'early', start: '06:00', duration: 90 })]), ANCHOR, '', NOW);
    expect(alone.visibleEventGroups).toEqual([]);
    expect(ids(alone.earlyEvents)).toEqual(['early']);
  });

  it('filters the grid and the outside lists by the query, but not the week figures', () => {
    const events = [
      event({ id: 'walk', title: 'evening walk', start: '06:00' }),
      event({ id: 'gym', title: 'Gym', type: 'health', start: '12:00' }),
      event({ id: 'focus', title: 'Writing', type: 'focus', start: '14:00', duration: 90 }),
    ];
    const all = buildWeekView(data(events), ANCHOR, '', NOW);
    const searched = buildWeekView(data(events), ANCHOR, 'WALK', NOW);
    expect(ids(searched.earlyEvents)).toEqual(['walk']);
    expect(searched.visibleEventGroups).toEqual([]);
    expect(buildWeekView(data(events), ANCHOR, 'gym', NOW).visibleEventGroups.map((g) => ids(g.events))).toEqual([['gym']]);
    expect(searched.focusMinutes).toBe(90);
    expect(searched.whitespace).toEqual(all.whitespace);
    expect(all.whitespace.minutes).toBe(5460 - 60);
  });

  it('carries the stored priority of the week and the focus of its project, series per date', () => {
    const project: Project = { id: 'p', name: 'Book', description: '', color: '#6f8d73', archived: false, createdAt: '2026-01-01T00:00:00.000Z' };
    const priority = { weekStart: MONDAY, title: 'Draft', completed: false, projectId: 'p' };
    const daily = event({ id: 'd', date: '2026-02-01', type: 'focus', duration: 25, projectId: 'p', recurrence: { frequency: 'daily' } });
    const view = buildWeekView(data([daily], { projects: [project], priorities: [priority] }), ANCHOR, '', NOW);
    expect(view.savedPriority).toBe(priority);
    expect(view.priorityStats.project).toBe(project);
    expect(view.priorityStats.focusMinutes).toBe(175);
    expect(view.focusMinutes).toBe(175);
  });
});

describe('hasOverlap', () => {
  const events = [
    event({ id: 'a', date: WEDNESDAY, start: '09:00' }),
    event({ id: 's', date: '2026-02-02', start: '13:00', recurrence: { frequency: 'weekly' } }),
  ];
  it.each<[string, { id?: string } | undefined, Pick<CalendarEvent, 'date' | 'start' | 'duration'>, boolean]>([
    ['a new draft over a stored event', undefined, { date: WEDNESDAY, start: '09:30', duration: 15 }, true],
    ['a draft touching it', undefined, { date: WEDNESDAY, start: '10:00', duration: 60 }, false],
    ['the edited event itself', { id: 'a' }, { date: WEDNESDAY, start: '09:15', duration: 60 }, false],
    ['another day', undefined, { date: '2026-03-05', start: '09:00', duration: 60 }, false],
    ['a series occurrence on a Monday', undefined, { date: MONDAY, start: '13:30', duration: 10 }, true],
    ['the edited series occurrence itself', { id: `s@${MONDAY}` }, { date: MONDAY, start: '13:30', duration: 10 }, false],
  ])('%s: %s', (_, initial, draft, expected) => {
    expect(hasOverlap(events, initial, draft)).toBe(expected);
  });
});

describe('searchEvents', () => {
  it('finds stored titles regardless of case, a series once as its first occurrence', () => {
    const events = [
      event({ id: 'walk', title: 'morning walk', date: '2026-05-01' }),
      event({ id: 'series', title: 'Walk the dog', date: '2026-01-07', recurrence: { frequency: 'weekly' } }),
      event({ id: 'gym', title: 'Gym' }),
    ];
    const results = searchEvents(events, 'WALK');
    expect(ids(results)).toEqual(['walk', 'series@2026-01-07']);
    expect(results[1]).toMatchObject({ date: '2026-01-07', sourceId: 'series', isRecurring: true });
    expect(searchEvents(events, '')).toEqual([]);
    expect(searchEvents(events, 'swim')).toEqual([]);
  });

  it('keeps the first six matches in stored order', () => {
    const events = Array.from({ length: 9 }, (_, i) => event({ id: `e${i}`, title: i % 3 === 2 ? 'other' : `Read ${i}` }));
    expect(ids(searchEvents(events, 'read'))).toEqual(['e0', 'e1', 'e3', 'e4', 'e6', 'e7']);
    expect(ids(searchEvents(events, 'read', 2))).toEqual(['e0', 'e1']);
  });
});

describe('pointer and drag rules', () => {
  it.each([
    [482, 480],
    [482.5, 485],
    [487.49, 485],
    [487.5, 490],
    [470, 480],
    [1262, 1255],
  ])('snapMinute(%d) within 08:00–20:55 is %i', (minute, snapped) => {
    expect(snapMinute(minute, 480, 1255)).toBe(snapped);
  });

  it.each<[string, number, number, 'up' | 'down', [number, number]]>([
    ['a small move down gives 15 minutes below', 600, 605, 'down', [600, 615]],
    ['a small move up gives 15 minutes above', 600, 595, 'up', [585, 600]],
    ['a longer drag follows the pointer', 600, 700, 'down', [600, 700]],
    ['a drag upward past the anchor', 600, 540, 'up', [540, 600]],
    ['5 minutes above the range end, moving down', 1255, 1260, 'down', [1240, 1255]],
    ['at the range start, moving up', 480, 480, 'up', [480, 495]],
    ['clamped to the range', 600, 2000, 'down', [600, 1260]],
  ])('%s', (_, anchor, current, direction, [start, end]) => {
    expect(selectionRange(anchor, current, direction, 480, 1260)).toEqual({ start, end });
  });

  const view = buildWeekView(data([]), ANCHOR, '', NOW);
  const grid = { width: 700, height: 728 };

  it.each<[string, { x: number; y: number }, boolean, [number, number]]>([
    ['the top left corner', { x: 0, y: 0 }, false, [0, 480]],
    ['the middle of Thursday at 10:30', { x: 350, y: 140 }, false, [3, 630]],
    ['far right and below the grid while hovering', { x: 5000, y: 9000 }, false, [6, 1255]],
    ['below the grid while dragging', { x: 5000, y: 9000 }, true, [6, 1260]],
    ['left of and above the grid', { x: -40, y: -10 }, true, [0, 480]],
  ])('maps %s', (_, point, dragging, [column, minute]) => {
    const slot = pointerToSlot(view, point, grid, dragging);
    expect([slot.column, slot.minute]).toEqual([column, minute]);
    expect(slot.date).toBe(view.keys[column]);
  });

  it('turns a press into a drag after more than 4 pixels and scrolls near the panel edges', () => {
    expect(isDragMove({ x: 10, y: 10 }, { x: 14, y: 10 })).toBe(false);
    expect(isDragMove({ x: 10, y: 10 }, { x: 14, y: 11 })).toBe(true);
    expect([dragDirection(100, 99), dragDirection(100, 100), dragDirection(100, 140)]).toEqual(['up', 'down', 'down']);
    expect([autoScrollDelta(100, 100, 600), autoScrollDelta(124, 100, 600), autoScrollDelta(148, 100, 600)]).toEqual([-12, -6, 0]);
    expect([autoScrollDelta(80, 100, 600), autoScrollDelta(576, 100, 600), autoScrollDelta(700, 100, 600)]).toEqual([-12, 6, 12]);
    expect(autoScrollDelta(350, 100, 600)).toBe(0);
  });
});

describe('block geometry', () => {
  const build = (events: CalendarEvent[]) => buildWeekView(data(events), ANCHOR, '', NOW);

  it('places a group in its column, cut at the range start', () => {
    const view = build([event({ id: 'cut', date: WEDNESDAY, start: '06:00', duration: 180 })]);
    const block = blockGeometry(view, view.visibleEventGroups[0]!);
    expect(block).toMatchObject({
      column: 2,
      leftOffset: 7,
      widthOffset: -14,
      top: 5,
      height: 56 - 7,
      compact: false,
      extendsBefore: true,
      extendsAfter: false,
      growsUpward: false,
    });
    expect(block.leftPercent).toBeCloseTo(200 / 7);
    expect(block.widthPercent).toBeCloseTo(100 / 7);
    expect([block.hoverTop, block.hoverHeight]).toEqual([block.top, block.height]);
  });

  it('a 20-minute event is 30 pixels high and grows to 64, upward at the bottom of the grid', () => {
    const view = build([event({ id: 'short', start: '10:00', duration: 20 }), event({ id: 'last', start: '20:30', duration: 20 })]);
    const [middle, bottom] = view.visibleEventGroups.map((g) => blockGeometry(view, g));
    expect(middle).toMatchObject({ top: 2 * 56 + 5, height: 30, compact: true, hoverTop: 117, hoverHeight: 64, growsUpward: false });
    expect(bottom).toMatchObject({ top: 12.5 * 56 + 5, height: 30, compact: true, hoverHeight: 64, growsUpward: true });
    expect(bottom!.hoverTop + bottom!.hoverHeight).toBe(bottom!.top + bottom!.height);
  });

  it('marks a group running past the range end and counts only its visible part as compact', () => {
    const view = build([event({ id: 'night', start: '20:30', duration: 120 })]);
    expect(blockGeometry(view, view.visibleEventGroups[0]!)).toMatchObject({ extendsAfter: true, compact: true, height: 30 });
  });

  it('names the first two titles of a group and counts the others', () => {
    const group = (titles: string[]): EventGroup => ({
      date: MONDAY,
      startMinute: 540,
      endMinute: 600,
      events: titles.map((title, i) => toOccurrence(event({ id: `e${i}`, title }))) as Occurrence[],
    });
    expect(groupTitlesLine(group(['Walk', 'Lunch', 'Call']))).toBe('Walk · Lunch · +1');
    expect(groupTitlesLine(group(['Walk', 'Lunch']))).toBe('Walk · Lunch');
    expect(groupTitlesLine(group(['Walk', 'Lunch', 'Call', 'Nap', 'Tea']))).toBe('Walk · Lunch · +3');
  });

  it('positions time marks, inner hour lines and the current-time line', () => {
    const view = buildWeekView(data([], { calendarDisplay: { start: '08:30', end: '11:15' } }), ANCHOR, '', NOW);
    expect(timeMarkPositions(view)).toEqual([
      { minute: 510, top: 0, inner: false },
      { minute: 540, top: 28, inner: true },
      { minute: 600, top: 84, inner: true },
      { minute: 660, top: 140, inner: true },
      { minute: 675, top: 154, inner: false },
    ]);
    // 10:17:30 on Wednesday, the third column.
    expect(currentTimeLine(view, NOW)).toEqual({ column: 2, minute: 617, top: ((617 - 510) / 60) * 56 });
  });

  it.each([
    ['before the range', new Date(2026, 2, 4, 7, 59)],
    ['at the range end', new Date(2026, 2, 4, 21, 0)],
    ['in another week', new Date(2026, 2, 11, 12, 0)],
  ])('draws no current-time line %s', (_, now) => {
    const view = buildWeekView(data([]), ANCHOR, '', now);
    expect(currentTimeLine(view, now)).toBeUndefined();
  });
});
