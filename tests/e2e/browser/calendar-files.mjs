// Calendar files in browser mode: the week's records exported as .ics (a
// download) come back the same when imported into an empty profile through
// the file input, a second import adds nothing, focus hours download as CSV
// with a byte-order mark, and a file that is no calendar changes nothing.
// The export and preview dialogs pass the accessibility check.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { makeProfile } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { NOW, TIME_ZONE, completeData, envelope, realisticData } from '../lib/weekFixture.mjs';

const KEY = 'wendmoor-complete-data';
const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
const errors = [];
const outside = [];

const context = await browser.newContext({ locale: 'en-US', timezoneId: TIME_ZONE, viewport: { width: 1280, height: 900 }, acceptDownloads: true });
await context.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => {
  outside.push(route.request().url());
  return route.abort();
});
const page = await context.newPage();
page.on('pageerror', (error) => errors.push(error.message));
page.on('console', (message) => {
  if (message.type() === 'error') errors.push(message.text());
});
await page.clock.setFixedTime(new Date(NOW));
const testId = (id) => page.getByTestId(id);

async function openDataPage() {
  await testId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 30000 });
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await testId('open-data').click();
  await testId('settings-data').waitFor();
}

async function storedData() {
  return page.evaluate((key) => JSON.parse(localStorage.getItem(key)).data.appData, KEY);
}

async function load(data) {
  await page.evaluate(([key, doc]) => localStorage.setItem(key, JSON.stringify(doc)), [KEY, envelope(data)]);
  await page.reload();
  await openDataPage();
}

async function download(trigger) {
  const [file] = await Promise.all([page.waitForEvent('download'), trigger()]);
  const target = path.join(profile.root, file.suggestedFilename());
  await file.saveAs(target);
  return { name: file.suggestedFilename(), path: target, text: await readFile(target, 'utf8') };
}

async function importFile(filePath) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), testId('import-ics').click()]);
  await chooser.setFiles(filePath);
}

// Records as the week shows them: the project is matched by name, since the
// import gives a new project its own id.
function comparable(data) {
  const names = new Map(data.projects.map((p) => [p.id, p.name]));
  return data.events
    .map(({ projectId, ...rest }) => ({ ...rest, project: projectId === undefined ? undefined : names.get(projectId) }))
    .map((e) => JSON.stringify(e, Object.keys(e).sort()))
    .sort();
}

try {
  await page.goto(server.url);
  const original = realisticData('en');
  await load(original);

  // Export everything, focus records included.
  await testId('export-ics').click();
  await testId('ics-export-dialog').waitFor();
  await assertAccessible(page, 'calendar export dialog', { include: '[data-testid="ics-export-dialog"]' });
  await testId('with-focus').check();
  const ics = await download(() => testId('confirm-file-export').click());
  assert.match(ics.name, /\.ics$/);
  assert.ok(ics.text.startsWith('BEGIN:VCALENDAR\r\n'), 'a calendar with CRLF line ends');
  assert.ok(ics.text.includes('SUMMARY:Swim\r\n') && ics.text.includes('RRULE:FREQ=WEEKLY'), 'the weekly series is written as a rule');
  await testId('calendar-files-message').filter({ hasText: 'The file was saved.' }).waitFor();

  // Focus hours as a spreadsheet.
  await testId('export-csv').click();
  await testId('csv-export-dialog').waitFor();
  const csv = await download(() => testId('confirm-file-export').click());
  assert.match(csv.name, /\.csv$/);
  assert.ok(csv.text.startsWith('\uFEFFDate,Start,End,Minutes,Title,Project,Note\r\n'), 'a byte-order mark and the header');
  assert.match(csv.text, /2026-05-11,09:00,11:00,120,Write chapter three,Book draft,/);

  // Into an empty profile: the preview first, then the same records.
  await load(completeData());
  await importFile(ics.path);
  await testId('ics-import-preview').waitFor();
  await assertAccessible(page, 'calendar import preview', { include: '[data-testid="ics-import-preview"]' });
  const summary = await testId('import-summary').innerText();
  assert.match(summary, new RegExp(`${original.appData.events.length} events will be added`));
  await testId('confirm-import').click();
  await testId('calendar-files-message').filter({ hasText: 'Calendar imported' }).waitFor();
  await testId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 30000 });
  const imported = await storedData();
  assert.deepEqual(comparable(imported), comparable(original.appData));

  // The same file again adds nothing.
  await importFile(ics.path);
  await testId('ics-import-preview').waitFor();
  await testId('import-summary').filter({ hasText: 'There is nothing new to add.' }).waitFor();
  assert.equal(await testId('confirm-import').isDisabled(), true);
  await page.getByRole('button', { name: 'Cancel' }).click();
  assert.equal((await storedData()).events.length, imported.events.length);

  // The spreadsheet is no calendar: a clear error, nothing changed.
  await importFile(csv.path);
  await testId('calendar-files-message').filter({ hasText: 'This is not a calendar (.ics) file. Nothing was changed.' }).waitFor();
  assert.equal((await storedData()).events.length, imported.events.length);

  assert.deepEqual(errors, []);
  assert.deepEqual(outside, []);
  console.log('calendar files (browser): ok');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
