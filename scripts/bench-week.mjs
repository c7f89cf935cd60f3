// Week page responsiveness on the ten-year dataset of the core benchmarks, in
// headless Chromium against `wendmoor --serve`: the time from pressing "Next
// week" to the next painted frame, and from a drag's release to the editor
// shown. Figures only; nothing here passes or fails.
//   node scripts/bench-week.mjs [--runs N]      (needs ./scripts/build first)
import path from 'node:path';
import { runnerImport } from 'vite';
import { makeProfile } from '../tests/e2e/lib/profile.mjs';
import { startBrowser, startServer } from '../tests/e2e/lib/browser.mjs';
import { envelope, guideDone } from '../tests/e2e/lib/weekFixture.mjs';

const root = path.resolve(import.meta.dirname, '..');
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 25;

const { heavyUser } = (await runnerImport(path.join(root, 'core/sampleData.ts'))).module;
const data = { appData: heavyUser(), guideState: guideDone(), languagePreference: 'en' };
const text = JSON.stringify(envelope(data));

const profile = makeProfile('wendmoor-bench-');
const server = await startServer(profile);
const browser = await startBrowser(profile);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const summary = (values) =>
  `median ${median(values).toFixed(1)} ms, min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)} (n=${values.length})`;

try {
  const context = await browser.newContext({ locale: 'en-US', timezoneId: 'Europe/Berlin', viewport: { width: 1280, height: 860 } });
  await context.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
  await context.addInitScript(
    (value) => {
      if (localStorage.getItem('wendmoor-complete-data') === null) localStorage.setItem('wendmoor-complete-data', value);
    },
    text,
  );
  const page = await context.newPage();
  await page.clock.setFixedTime(new Date('2026-05-06T10:00:00+02:00'));
  await page.goto(server.url);
  await page.getByTestId('week-grid').waitFor({ timeout: 120000 });
  const events = await page.evaluate(() => JSON.parse(localStorage.getItem('wendmoor-complete-data')).data.appData.events.length);
  console.log(`document: ${events} events, ${(text.length / 1e6).toFixed(1)} MB of JSON`);

  // From the click's dispatch to the first frame painted after the new week shows.
  await page.evaluate(() => {
    window.weekBench = (label) =>
      new Promise((resolve) => {
        const button = [...document.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === label);
        const range = document.querySelector('[data-testid="week-range"]');
        const before = range.textContent;
        const t0 = performance.now();
        button.click();
        const painted = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
        if (range.textContent !== before) painted();
        else new MutationObserver((_, observer) => (observer.disconnect(), painted())).observe(range, { characterData: true, childList: true, subtree: true });
      });
  });
  const next = [];
  for (let i = 0; i < runs; i += 1) {
    next.push(await page.evaluate(() => window.weekBench('Next week')));
    await page.evaluate(() => window.weekBench('Previous week'));
  }
  console.log(`"Next week" to painted frame: ${summary(next)}`);

  // From the release of a real drag to the first frame painted with the editor.
  const box = await page.getByTestId('week-grid').boundingBox();
  const release = [];
  for (let i = 0; i < runs; i += 1) {
    const x = box.x + (box.width * ((i % 7) + 0.5)) / 7;
    const y = box.y + 60 + (i % 5) * 20;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x, y + 40, { steps: 4 });
    await page.evaluate(() => {
      window.releaseBench = new Promise((resolve) => {
        window.addEventListener(
          'pointerup',
          () => {
            const t0 = performance.now();
            const painted = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
            new MutationObserver((_, observer) => {
              if (!document.querySelector('[role="dialog"]')) return;
              observer.disconnect();
              painted();
            }).observe(document.body, { childList: true, subtree: true });
          },
          { capture: true, once: true },
        );
      });
    });
    await page.mouse.up();
    release.push(await page.evaluate(() => window.releaseBench));
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
  }
  console.log(`drag release to editor painted: ${summary(release)}`);
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
