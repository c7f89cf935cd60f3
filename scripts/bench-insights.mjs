// Insights on the ten-year dataset of the core benchmarks: the time from
// pressing "Insights" on its first visit to the frame painted with its figures
// (focus hours, life hours, average), and to the frame painted with both
// charts drawn. Runs alternate between a visit as soon as the start-up save
// has settled (the page's script may not be in yet) and one after three
// seconds of rest (the page drawn unseen in the meantime, as a user's first
// visit finds it). A figure only; nothing passes or fails. The dataset is
// larger than a browser's local storage holds, so this drives the real app
// (WebKit) with the data in its data file, one fresh start per run:
//   xvfb-run -a -s "-screen 0 1400x1000x24" node scripts/bench-insights.mjs [--runs N]   (after ./scripts/build)
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { runnerImport } from 'vite';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../tests/e2e/lib/profile.mjs';
import { startDesktop } from '../tests/e2e/lib/desktop.mjs';
import { envelope } from '../tests/e2e/lib/weekFixture.mjs';

const root = path.resolve(import.meta.dirname, '..');
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 5;

const { heavyUserData } = (await runnerImport(path.join(root, 'core/sampleData.ts'))).module;
const text = JSON.stringify(envelope(heavyUserData()), null, 2);

const times = [];
const RESTED_MS = 3000;
for (let run = 0; run < runs; run += 1) {
  const rested = run % 2 === 1;
  const profile = makeProfile('wendmoor-bench-');
  mkdirSync(profile.dataFolder, { recursive: true });
  writeFileSync(profile.primaryFile, text);
  const app = await startDesktop(profile);
  try {
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 120000 });
    await waitFor(async () => (await driver.findElements(By.css('[data-testid="week-grid"] [data-block]'))).length > 0, {
      what: 'the week page with the ten-year data',
      timeout: 180000,
    });
    // Measured once the start-up save has settled, so only the page's own work counts.
    await waitFor(async () => (await driver.findElement(By.css('[data-testid="save-state"]')).getText()) === 'Saved locally', {
      what: 'the start-up save to settle',
      timeout: 180000,
    });
    if (rested) await new Promise((resolve) => setTimeout(resolve, RESTED_MS));
    times.push(
      await driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const button = document.querySelector('.nav-list li:nth-child(3) button');
         // The page may be in the document unseen before its first visit: only what is laid out outside it counts.
         const shown = (selector) =>
           [...document.querySelectorAll(selector)].some((e) => e.getClientRects().length > 0 && e.closest('[inert], .unseen-page') === null);
         const drawn = () =>
           shown('[data-testid=focus-chart] .recharts-bar-rectangle path, [data-testid=focus-chart-empty]') &&
           shown('[data-testid=category-chart] .recharts-bar-rectangle path, [data-testid=category-chart-empty]');
         // After the frame that shows it: the next frame's callback, then the task after it.
         const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0)));
         const t0 = performance.now();
         let figures;
         new MutationObserver((_, o) => {
           if (figures === undefined && shown('[data-testid=figure-focus]')) figures = painted();
           if (!drawn()) return;
           o.disconnect();
           Promise.all([painted(), figures]).then(done);
         }).observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['style', 'class', 'inert'] });
         button.click();`,
      ).then(([total, figures]) => [total, figures, rested]),
    );
  } finally {
    await app.close();
    profile.remove();
  }
}
for (const [total, figures, rested] of times)
  console.log(`  ${rested ? 'after rest' : 'at once   '}: figures painted after ${figures.toFixed(1)} ms, charts painted after ${total.toFixed(1)} ms`);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
for (const [rested, name, key] of [
  [false, 'as soon as the start-up save settled', 'insights-first-visit'],
  [true, `after ${RESTED_MS / 1000} s of rest`, 'insights-first-visit-rested'],
]) {
  const runsOfKind = times.filter((t) => t[2] === rested);
  if (runsOfKind.length === 0) continue;
  for (const [what, at, suffix] of [
    ['figures', 1, 'figures-ms'],
    ['both charts', 0, 'ms'],
  ]) {
    const values = runsOfKind.map((t) => t[at]);
    console.log(
      `"Insights" first visit ${name}, to ${what} painted (ten-year data, WebKit): median ${median(values).toFixed(1)} ms, ` +
        `min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)} (n=${values.length})`,
    );
    console.log(`bench-result ${key}-${suffix} ${median(values).toFixed(1)}`);
  }
}
