// Week page responsiveness on the ten-year dataset of the core benchmarks:
// the time from pressing "Next week" to the next painted frame, and from a
// drag's release to the editor shown. Figures only; nothing passes or fails.
// The dataset (8 MB of JSON) is larger than a browser's local storage holds,
// so this drives the real app (WebKit) through WebKitWebDriver with the data
// in its data file:
//   xvfb-run -a -s "-screen 0 1400x1000x24" node scripts/bench-week.mjs [--runs N]   (after ./scripts/build)
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { runnerImport } from 'vite';
import { By, Origin } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../tests/e2e/lib/profile.mjs';
import { startDesktop } from '../tests/e2e/lib/desktop.mjs';
import { envelope } from '../tests/e2e/lib/weekFixture.mjs';

const root = path.resolve(import.meta.dirname, '..');
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 25;

const { heavyUserData } = (await runnerImport(path.join(root, 'core/sampleData.ts'))).module;
const data = heavyUserData();
const text = JSON.stringify(envelope(data), null, 2);
// The ten years fill 06:00–22:00 of every day: for the drag the display range
// starts at 02:00, so that a drag starts on empty grid and opens the editor.
const dragText = JSON.stringify(envelope({ ...data, appData: { ...data.appData, calendarDisplay: { start: '02:00', end: '22:00' } } }), null, 2);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const summary = (values) =>
  `median ${median(values).toFixed(1)} ms, min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)} (n=${values.length})`;

// One fresh start of the app on the given data file.
async function withApp(fileText, measure) {
  const profile = makeProfile('wendmoor-bench-');
  mkdirSync(profile.dataFolder, { recursive: true });
  writeFileSync(profile.primaryFile, fileText);
  const app = await startDesktop(profile);
  try {
    await waitFor(async () => (await app.driver.findElements(By.css('[data-testid="week-grid"] [data-block]'))).length > 0, {
      what: 'the week page with the ten-year data',
      timeout: 120000,
    });
    await measure(app.driver);
  } finally {
    await app.close();
    profile.remove();
  }
}

console.log(`document: ${(text.length / 1e6).toFixed(1)} MB data file`);
await withApp(text, async (driver) => {

  // From the click's dispatch to the first frame painted after the new week shows.
  const weekStep = (label) =>
    driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const button = [...document.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === arguments[0]);
       const range = document.querySelector('[data-testid="week-range"]');
       const before = range.textContent;
       const t0 = performance.now();
       button.click();
       const painted = () => requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
       if (range.textContent !== before) painted();
       else new MutationObserver((_, o) => (o.disconnect(), painted())).observe(range, { characterData: true, childList: true, subtree: true });`,
      label,
    );
  const next = [];
  for (let i = 0; i < runs; i += 1) {
    next.push(await weekStep('Next week'));
    await weekStep('Previous week');
  }
  console.log(`"Next week" to painted frame: ${summary(next)}`);
  console.log(`bench-result week-change-ms ${median(next).toFixed(1)}`);
});

await withApp(dragText, async (driver) => {

  // From the release of a drag to the first frame painted with the editor.
  const rect = await driver.executeScript(`
    const grid = document.querySelector('[data-testid="week-grid"]');
    for (let box = grid; box; box = box.parentElement) box.scrollTop = 0;
    const r = grid.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width };`);
  const release = [];
  for (let i = 0; i < runs; i += 1) {
    const x = Math.round(rect.x + (rect.width * ((i % 7) + 0.5)) / 7);
    const y = Math.round(rect.y + 20 + (i % 5) * 12);
    await driver.executeScript(`
      window.releaseBench = new Promise((resolve) => {
        window.addEventListener('pointerup', () => {
          const t0 = performance.now();
          const painted = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
          if (document.querySelector('[role="dialog"]')) return painted();
          new MutationObserver((_, o) => {
            if (!document.querySelector('[role="dialog"]')) return;
            o.disconnect();
            painted();
          }).observe(document.body, { childList: true, subtree: true });
        }, { capture: true, once: true });
      });`);
    await driver
      .actions({ async: true })
      .move({ x, y, origin: Origin.VIEWPORT })
      .press()
      .move({ x, y: y + 20, origin: Origin.VIEWPORT })
      .move({ x, y: y + 30, origin: Origin.VIEWPORT })
      .release()
      .perform();
    release.push(await driver.executeAsyncScript('const done = arguments[arguments.length - 1]; window.releaseBench.then(done);'));
    if (i === 0) {
      const heading = await driver.executeScript('return document.querySelector(\'[role="dialog"] h2\')?.textContent');
      console.log(`the drag opened: ${heading}`);
    }
    await driver.executeScript(
      "for (const b of document.querySelectorAll('[role=\"dialog\"] button.close')) b.click();",
    );
    await waitFor(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0, { what: 'the editor to close' });
  }
  console.log(`drag release to editor painted: ${summary(release)}`);
  console.log(`bench-result drag-release-ms ${median(release).toFixed(1)}`);
});
