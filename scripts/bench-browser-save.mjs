// Browser mode keeps the document in local storage, which has a quota. This
// finds where Chromium's limit lies (Latin-1 and other text), the largest
// schedule (events of the ten-year dataset, in order) that still saves, the
// longest main-thread task of an autosave at that size (Long Tasks API), and
// what the user sees when a save goes over the limit. Figures only.
//   node scripts/bench-browser-save.mjs [--runs N] [--shots FOLDER]   (after ./scripts/build)
import { loadavg } from 'node:os';
import path from 'node:path';
import { runnerImport } from 'vite';
import { makeProfile } from '../tests/e2e/lib/profile.mjs';
import { startBrowser, startServer } from '../tests/e2e/lib/browser.mjs';

const root = path.resolve(import.meta.dirname, '..');
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const runs = Number(option('--runs', '5'));
const load = async (file) => (await runnerImport(path.join(root, 'core', file))).module;
const [{ heavyUserData }, { createEnvelope }] = await Promise.all([load('sampleData.ts'), load('envelope.ts')]);
const base = createEnvelope(heavyUserData('Bench'), 'primary');

const profile = makeProfile('wendmoor-bench-browser-');
const server = await startServer(profile);
const browser = await startBrowser(profile);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const shots = option('--shots', profile.root);
console.log(`load average at start: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
try {
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 860 } });
  const page = await context.newPage();
  page.on('response', (r) => r.status() >= 400 && console.log(`response ${r.status()} ${r.url()}`));
  await page.goto(server.url);
  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 60000 });

  // The quota in characters, for text that is all Latin-1 and for text that is not.
  const limits = await page.evaluate(() => {
    const largest = (unit) => {
      let low = 0;
      let high = 64 * 1024 * 1024;
      while (low < high) {
        const mid = Math.ceil((low + high) / 2);
        try {
          localStorage.setItem('probe', unit.repeat(mid));
          low = mid;
        } catch {
          high = mid - 1;
        }
        localStorage.removeItem('probe');
      }
      return low;
    };
    const others = Object.keys(localStorage).reduce((sum, k) => sum + k.length + localStorage.getItem(k).length, 0);
    return { latin1: largest('a'), other: largest('周'), others };
  });
  console.log(
    `local storage quota: ${limits.latin1} Latin-1 characters, ${limits.other} other characters under the key "probe" (other keys held ${limits.others} characters)`,
  );

  // The largest prefix of the events whose document (as the app stores it) fits.
  const fit = await page.evaluate(
    ({ base, key }) => {
      const events = base.data.appData.events;
      const text = (n, pad = 0) => {
        const appData = { ...base.data.appData, events: events.slice(0, n) };
        if (pad > 0) appData.events = [{ ...appData.events[0], note: 'x'.repeat(pad) }, ...appData.events.slice(1)];
        return JSON.stringify({ ...base, data: { ...base.data, appData } });
      };
      const fits = (t) => {
        try {
          localStorage.setItem(key, t);
          return true;
        } catch {
          return false;
        }
      };
      let low = 1;
      let high = events.length;
      while (low < high) {
        const mid = Math.ceil((low + high) / 2);
        if (fits(text(mid))) low = mid;
        else high = mid - 1;
      }
      // Then fill the rest with a note, so that the document is exactly at the limit.
      let padLow = 0;
      let padHigh = 100000;
      while (padLow < padHigh) {
        const mid = Math.ceil((padLow + padHigh) / 2);
        if (fits(text(low, mid))) padLow = mid;
        else padHigh = mid - 1;
      }
      const full = text(low, padLow);
      localStorage.setItem(key, text(Math.floor(low * 0.97)));
      return { events: low, of: events.length, characters: full.length, latin1: !/[^\x00-\xff]/.test(full), full };
    },
    { base, key: 'wendmoor-complete-data' },
  );
  console.log(
    `largest document that fits: ${fit.events} of ${fit.of} events, ${(fit.characters / 1e6).toFixed(2)} M characters (all Latin-1: ${fit.latin1})`,
  );

  // Autosaves of a document at 97 % of that size: each rename writes it whole.
  await page.goto(server.url);
  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 120000 });
  await page.getByTestId('profile-name').filter({ hasText: 'Bench' }).waitFor();
  const longest = [];
  for (let i = 0; i < runs; i += 1) {
    await page.evaluate(() => {
      window.__longTasks = [];
      new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((e) => e.duration))).observe({
        type: 'longtask',
      });
    });
    await page.getByTestId('profile-name').click();
    const field = page.getByLabel('Content');
    await field.fill(`Bench ${i}`);
    await field.press('Enter');
    await page.waitForFunction(
      (name) => JSON.parse(localStorage.getItem('wendmoor-complete-data')).data.appData.profileName === name,
      `Bench ${i}`,
      { timeout: 60000, polling: 200 },
    );
    await page.waitForTimeout(300);
    const tasks = await page.evaluate(() => window.__longTasks);
    longest.push(Math.max(0, ...tasks));
    console.log(`save ${i + 1}: long tasks ${tasks.map((t) => t.toFixed(0)).join(', ') || 'none'} ms`);
  }
  // The save's own parts, timed alone at the same size.
  const split = await page.evaluate(() => {
    const t0 = performance.now();
    const text = localStorage.getItem('wendmoor-complete-data');
    const t1 = performance.now();
    const value = JSON.parse(text);
    const t2 = performance.now();
    const again = JSON.stringify(value);
    const t3 = performance.now();
    localStorage.setItem('wendmoor-complete-data', again);
    const t4 = performance.now();
    return { read: t1 - t0, parse: t2 - t1, stringify: t3 - t2, write: t4 - t3, characters: text.length };
  });
  console.log(
    `median longest task of an autosave (${runs} runs, ${(split.characters / 1e6).toFixed(2)} M characters): ${median(longest).toFixed(0)} ms; ` +
      `its parts timed alone: read ${split.read.toFixed(0)}, parse ${split.parse.toFixed(0)} (the stored revision is checked), stringify ${split.stringify.toFixed(0)}, write ${split.write.toFixed(0)} ms`,
  );

  // At the limit: the next save cannot be stored.
  await page.evaluate(({ key, full }) => localStorage.setItem(key, full), { key: 'wendmoor-complete-data', full: fit.full });
  await page.goto(server.url);
  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 120000 });
  await page.getByTestId('profile-name').click();
  const field = page.getByLabel('Content');
  await field.fill('Bench over the limit');
  await field.press('Enter');
  await page.getByTestId('save-state').filter({ hasNotText: 'Saving' }).filter({ hasNotText: 'Saved locally' }).waitFor({ timeout: 60000 });
  const shown = await page.getByTestId('save-state').textContent();
  const alerts = await page.locator('[role="alert"], [role="status"]').allTextContents();
  const shot = path.join(shots, 'browser-over-quota.png');
  await page.screenshot({ path: shot });
  console.log(`over the limit the save state shows "${shown}"; alerts/status: ${JSON.stringify(alerts)}; screenshot ${shot}`);
} finally {
  await browser.close();
  server.close();
  console.log(`load average at end: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
}
