// Time from pressing "Insights" (first visit: the page's chunk not loaded
// yet) to the charts drawn, in browser mode in Chromium, on the ten-year
// dataset of the core benchmarks (1,000 series, 50,000 one-off events).
// A figure to report, not a test:  node tests/bench/insights-first-visit.mjs
import { makeProfile } from '../e2e/lib/profile.mjs';
import { startServer, startBrowser } from '../e2e/lib/browser.mjs';
import { envelope, guideDone } from '../e2e/lib/weekFixture.mjs';

const RUNS = Number(process.env.RUNS ?? 5);

// The same generator as core/views.bench.ts (same seed, same records).
function heavyUser() {
  let seed = 7;
  const random = () => {
    seed = (seed * 1_103_515_245 + 12_345) % 2 ** 31;
    return seed / 2 ** 31;
  };
  const pick = (values) => values[Math.floor(random() * values.length)];
  const shift = (key, n) => {
    const [y, m, d] = key.split('-').map(Number);
    return new Date(Date.UTC(y, m - 1, d + n)).toISOString().slice(0, 10);
  };
  const first = '2016-06-01';
  const day = () => shift(first, Math.floor(random() * 3650));
  const start = () => `${String(6 + Math.floor(random() * 15)).padStart(2, '0')}:${pick(['00', '15', '30', '45'])}`;
  const id = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
  const projects = Array.from({ length: 20 }, (_, i) => ({
    id: id(900_000 + i), name: `Project ${i}`, description: '', color: '#6f8d73', archived: i % 5 === 4, createdAt: '2016-06-01T00:00:00.000Z',
  }));
  const events = [];
  for (let i = 0; i < 1_000; i += 1) {
    const date = day();
    const recurrence = { frequency: pick(['daily', 'weekly', 'weekly', 'monthly']) };
    if (recurrence.frequency === 'monthly') recurrence.monthEndFallback = random() < 0.5;
    recurrence.excludedDates = Array.from({ length: Math.floor(random() * 12) }, () => shift(date, Math.floor(random() * 400)));
    if (random() < 0.5) recurrence.endsBefore = shift(date, Math.floor(random() * 2000));
    const type = pick(['rest', 'health', 'life', 'focus']);
    events.push({ id: id(i), date, start: start(), duration: pick([30, 45, 60, 90]), title: `Series ${i}`, type, note: '', recurrence });
  }
  for (let i = 0; i < 50_000; i += 1) {
    const type = pick(['rest', 'health', 'life', 'focus']);
    const event = { id: id(10_000 + i), date: day(), start: start(), duration: pick([15, 30, 45, 60, 120]), title: `Event ${i}`, type, note: '' };
    if (type === 'focus' && random() < 0.7) event.projectId = pick(projects).id;
    events.push(event);
  }
  const priorities = [];
  for (let monday = '2016-06-06'; monday < '2026-06-01'; monday = shift(monday, 7)) {
    priorities.push({ weekStart: monday, title: 'One thing', completed: random() < 0.5, projectId: pick(projects).id });
  }
  return { events, projects, priorities, profileName: 'Heavy user', calendarDisplay: { start: '07:00', end: '22:00' } };
}

const stored = JSON.stringify(envelope({ appData: heavyUser(), guideState: guideDone(), languagePreference: 'en' }));
const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
const times = [];
try {
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext({ locale: 'en-US', timezoneId: 'Europe/Berlin', viewport: { width: 1400, height: 1000 } });
    await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
    const page = await context.newPage();
    await page.clock.setFixedTime(new Date('2026-05-06T15:30:00+02:00'));
    await page.addInitScript((value) => localStorage.setItem("wendmoor-complete-data", value), stored);
    await page.goto(server.url);
    await page.getByTestId('save-state').waitFor({ timeout: 120000 });
    await page.locator('.nav-item', { hasText: 'This week' }).waitFor();
    const ms = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const button = [...document.querySelectorAll('.nav-item')].find((b) => b.textContent.includes('Insights'));
          const start = performance.now();
          const drawn = () =>
            document.querySelector('[data-testid=focus-chart] .recharts-bar-rectangle path') &&
            document.querySelector('[data-testid=category-chart] .recharts-bar-rectangle path');
          const observer = new MutationObserver(() => {
            if (!drawn()) return;
            observer.disconnect();
            // The frame that shows them.
            requestAnimationFrame(() => resolve(performance.now() - start));
          });
          observer.observe(document.body, { childList: true, subtree: true });
          button.click();
        }),
    );
    times.push(ms);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
times.sort((a, b) => a - b);
console.log(`press "Insights" → charts drawn (ten-year dataset, first visit), ${RUNS} runs: ` +
  `median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms`);
