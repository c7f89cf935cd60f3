// The heavy user of the benchmarks: ten years of data, 1,000 series, 50,000
// one-off events and a running timer, always the same for the same seed. The
// core benchmarks measure on it and the scripts' benchmarks write it as the
// data file or the browser's document; nothing else makes benchmark data.

import { shiftDateKey } from './dates';
import type { CompleteData } from './envelope';
import type { GuideState } from './guide';
import { GETTING_STARTED_GUIDE, emptyGuideState, ensureGuideRun } from './guide';
import type { AppData, CalendarEvent, Project, RecurrenceRule, WeeklyPriority } from './records';

export function heavyUser(): AppData {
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

/** A guide that was seen and closed, so a benchmark's first screen is the week itself. */
export function closedGuideState(): GuideState {
  const state = ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, true);
  const run = state.runs[GETTING_STARTED_GUIDE.id]!;
  return { ...state, runs: { ...state.runs, [GETTING_STARTED_GUIDE.id]: { ...run, exited: true } } };
}

/** The heavy user's whole stored data, in English with the guide closed. */
export function heavyUserData(profileName = 'Heavy user'): CompleteData {
  return { appData: { ...heavyUser(), profileName }, guideState: closedGuideState(), languagePreference: 'en' };
}
