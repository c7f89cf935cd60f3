// Cost of the views for a heavy user: ten years of data, 1,000 series, 50,000
// one-off events and a running timer. The week page redraws its view every
// second while the timer runs, so one frame's worth of work must stay well
// under 16 ms. Run with `npx vitest bench --run core/views.bench.ts`.
import { bench, describe } from 'vitest';
import { shiftDateKey } from './dates';
import { focusButtonContent } from './focus';
import { computeInsights, computeShareWeek } from './insights';
import type { AppData, CalendarEvent, Project, RecurrenceRule, WeeklyPriority } from './records';
import { searchEvents, buildWeekView } from './weekLayout';

function heavyUser(): AppData {
  let seed = 7;
  const random = () => {
    seed = (seed * 1_103_515_245 + 12_345) % 2 ** 31;
    return seed / 2 ** 31;
  };
  const pick = <T>(values: readonly T[]) => values[Math.floor(random() * values.length)]!;
  const first = '2016-06-01';
  const day = () => shiftDateKey(first, Math.floor(random() * 3650));
  const start = () => `${String(6 + Math.floor(random() * 15)).padStart(2, '0')}:${pick(['00', '15', '30', '45'])}`;
  const id = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;

  const projects: Project[] = Array.from({ length: 20 }, (_, i) => ({
    id: id(900_000 + i),
    name: `Project ${i}`,
    description: '',
    color: '#6f8d73',
    archived: i % 5 === 4,
    createdAt: '2016-06-01T00:00:00.000Z',
  }));
  const events: CalendarEvent[] = [];
  for (let i = 0; i < 1_000; i += 1) {
    const date = day();
    const recurrence: RecurrenceRule = { frequency: pick(['daily', 'weekly', 'weekly', 'monthly'] as const) };
    if (recurrence.frequency === 'monthly') recurrence.monthEndFallback = random() < 0.5;
    recurrence.excludedDates = Array.from({ length: Math.floor(random() * 12) }, () => shiftDateKey(date, Math.floor(random() * 400)));
    if (random() < 0.5) recurrence.endsBefore = shiftDateKey(date, Math.floor(random() * 2000));
    const type = pick(['rest', 'health', 'life', 'focus'] as const);
    events.push({ id: id(i), date, start: start(), duration: pick([30, 45, 60, 90]), title: `Series ${i}`, type, note: '', recurrence });
  }
  for (let i = 0; i < 50_000; i += 1) {
    const type = pick(['rest', 'health', 'life', 'focus'] as const);
    const event: CalendarEvent = { id: id(10_000 + i), date: day(), start: start(), duration: pick([15, 30, 45, 60, 120]), title: `Event ${i}`, type, note: '' };
    if (type === 'focus' && random() < 0.7) event.projectId = pick(projects).id;
    events.push(event);
  }
  const priorities: WeeklyPriority[] = [];
  for (let monday = '2016-06-06'; monday < '2026-06-01'; monday = shiftDateKey(monday, 7)) {
    priorities.push({ weekStart: monday, title: 'One thing', completed: random() < 0.5, projectId: pick(projects).id });
  }
  return {
    events,
    projects,
    priorities,
    profileName: 'Heavy user',
    calendarDisplay: { start: '07:00', end: '22:00' },
    focusSession: { status: 'running', startedAt: '2026-05-06T07:12:00.000Z', projectId: projects[0]!.id },
  };
}

// Stored data arrives through JSON.parse, whose objects V8 treats differently
// from literals, so measure on parsed records.
const appData: AppData = JSON.parse(JSON.stringify(heavyUser()));
const anchor = new Date(2026, 4, 6, 15, 30);
const options = { time: 3000, warmupTime: 1000 };
let tick = anchor.getTime();

describe('week page, heavy user with a running timer', () => {
  bench('buildWeekView + focus button (one redraw)', () => {
    tick += 1000;
    buildWeekView(appData, anchor, '', new Date(tick));
    focusButtonContent(appData.focusSession, tick);
  }, options);

  bench('buildWeekView with a search query', () => {
    buildWeekView(appData, anchor, 'series 1', anchor);
  }, options);

  bench('searchEvents', () => {
    searchEvents(appData.events, 'event 4999');
  }, options);
});

describe('insights, heavy user', () => {
  bench('computeInsights, 12 weeks', () => {
    computeInsights(appData.events, anchor, 12, 'en');
  }, options);

  bench('computeInsights, 1 week', () => {
    computeInsights(appData.events, anchor, 1, 'zh-CN');
  }, options);

  bench('computeShareWeek', () => {
    computeShareWeek(appData, anchor, 'en', anchor);
  }, options);
});
