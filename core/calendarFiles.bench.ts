// Calendar export and import of the ten-year document's events. Run with
// `npx vitest bench --run core/calendarFiles.bench.ts`; the longest slice of
// the sliced import is printed once, as the figure the window would feel.
import { bench, describe } from 'vitest';
import { exportCalendar } from './calendarExport';
import { readCalendarFile, readCalendarFileInSlices } from './calendarImport';
import type { CalendarEvent } from './records';
import { heavyUserData } from './sampleData';

const data = JSON.parse(JSON.stringify(heavyUserData().appData)) as { events: CalendarEvent[]; projects: [] };
const now = new Date('2026-05-13T09:30:00Z');
// Read back as a file's text is: one flat string, not the writer's pieces.
const text = new TextDecoder().decode(new TextEncoder().encode(exportCalendar(data, { includeFocus: true, now })));
const empty = { eventIds: [], projects: [] };
let n = 0;
const newId = () => `b-${(n += 1)}`;
const options = { time: 5000, iterations: 3, warmupIterations: 1 };

async function longestSlice(): Promise<number> {
  let longest = 0;
  let started = performance.now();
  await readCalendarFileInSlices(text, empty, { now, newId }, {
    clock: () => performance.now(),
    pause: async () => {
      longest = Math.max(longest, performance.now() - started);
      await new Promise((resolve) => setImmediate(resolve));
      started = performance.now();
    },
  });
  return Math.max(longest, performance.now() - started);
}

console.log(`${data.events.length} events, ${(text.length / 1e6).toFixed(1)} MB of iCalendar`);
console.log(`longest slice of the sliced import: ${(await longestSlice()).toFixed(1)} ms`);

describe('calendar files, ten-year document', () => {
  bench('export', () => {
    exportCalendar(data, { includeFocus: true, now });
  }, options);

  bench('import (at once)', () => {
    readCalendarFile(text, empty, { now, newId });
  }, options);
});
