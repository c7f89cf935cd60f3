// Calendar files in the real app: the week's records exported through the
// native save dialog, then imported through the native open dialog into a
// fresh profile, whose week shows the same blocks.
// Run: xvfb-run -a -s "-screen 0 1400x1000x24" node tests/e2e/app/calendar-files.mjs
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop } from '../lib/desktop.mjs';
import { pressUntilClosed, typePathAndEnter, visibleWindows, waitForDialog, xdotool } from '../lib/nativeDialogs.mjs';
import { completeData, envelope, realisticData } from '../lib/weekFixture.mjs';

function seeded(data) {
  const profile = makeProfile('wendmoor-ical-');
  mkdirSync(profile.dataFolder, { recursive: true });
  writeFileSync(profile.primaryFile, JSON.stringify(envelope(data), null, 2));
  return profile;
}

const byTestId = (id) => By.css(`[data-testid="${id}"]`);
const find = (driver, id, what = id) => waitFor(async () => (await driver.findElements(byTestId(id)))[0], { what });

async function clickButton(driver, name) {
  const button = await waitFor(async () => (await driver.findElements(By.xpath(`//button[normalize-space()="${name}"]`)))[0], {
    what: `the button “${name}”`,
  });
  await button.click();
}

async function openDataPage(driver) {
  await find(driver, 'week-grid', 'the week grid');
  await clickButton(driver, 'Settings');
  await (await find(driver, 'open-data')).click();
  await find(driver, 'settings-data', 'the data page');
}

async function message(driver, text) {
  return waitFor(
    async () => {
      const [line] = await driver.findElements(byTestId('calendar-files-message'));
      return line !== undefined && (await line.getText()).includes(text);
    },
    { what: `the message “${text}”` },
  );
}

// Every block of the week on show, as "title, time" lines in order.
async function weekBlocks(driver) {
  await clickButton(driver, 'This week');
  await find(driver, 'week-grid', 'the week grid');
  return waitFor(
    async () => {
      const texts = await driver.executeScript(
        'return [...document.querySelectorAll(\'[data-testid="week-grid"] .event-block\')].map((b) => b.getAttribute("aria-label") || b.textContent).sort()',
      );
      return texts.length > 0 && texts;
    },
    { what: 'the blocks of the week' },
  );
}

const exportsFolder = path.join(makeProfile('wendmoor-ical-files-').root, 'exports');
mkdirSync(exportsFolder);
const file = path.join(exportsFolder, 'week.ics');

const first = seeded(realisticData('en'));
let shown;
let app = await startDesktop(first);
try {
  const { driver } = app;
  const windows = await waitFor(() => visibleWindows(app.pid).length > 0 && visibleWindows(app.pid), { what: 'the main window' });
  shown = await weekBlocks(driver);
  await openDataPage(driver);
  await (await find(driver, 'export-ics')).click();
  await (await find(driver, 'with-focus')).click();
  await (await find(driver, 'confirm-file-export')).click();
  const dialog = await waitForDialog(app, windows);
  await typePathAndEnter(app, dialog, file);
  await message(driver, 'The file was saved.');
  const text = readFileSync(file, 'utf8');
  assert.ok(text.startsWith('BEGIN:VCALENDAR\r\n'));
  assert.match(text, /RRULE:FREQ=DAILY/);
  console.log('export: written through the native save dialog');
} finally {
  await app.close();
  first.remove();
}

const second = seeded(completeData());
app = await startDesktop(second);
try {
  const { driver } = app;
  const windows = await waitFor(() => visibleWindows(app.pid).length > 0 && visibleWindows(app.pid), { what: 'the main window' });
  await openDataPage(driver);
  await (await find(driver, 'import-ics')).click();
  const dialog = await waitForDialog(app, windows);
  xdotool('key', '--clearmodifiers', 'ctrl+l');
  xdotool('type', '--delay', '15', file);
  await pressUntilClosed(app, dialog, 'Return');
  const summary = await find(driver, 'import-summary', 'the import preview');
  const original = realisticData('en').appData.events.length;
  assert.match(await summary.getText(), new RegExp(`${original} events will be added`));
  await (await find(driver, 'confirm-import')).click();
  await message(driver, 'Calendar imported');
  // One change, saved once.
  const saved = await waitFor(
    () => {
      const stored = JSON.parse(readFileSync(second.primaryFile, 'utf8')).data.appData.events;
      return stored.length === original && stored;
    },
    { what: 'the imported records in the data file' },
  );
  // Our own export comes back as the same records, ids included; only the
  // project is new, so it is compared by name.
  const names = (data) => new Map(data.projects.map((p) => [p.id, p.name]));
  const comparable = (events, projects) =>
    events
      .map(({ projectId, ...rest }) => JSON.stringify({ ...rest, project: projects.get(projectId) }, Object.keys({ ...rest, project: 0 }).sort()))
      .sort();
  const stored = JSON.parse(readFileSync(second.primaryFile, 'utf8')).data.appData;
  const fixture = realisticData('en').appData;
  assert.deepEqual(comparable(saved, names(stored)), comparable(fixture.events, names(fixture)));
  assert.deepEqual(await weekBlocks(driver), shown);
  console.log(`import: ${original} records through the native open dialog; the week shows the same ${shown.length} blocks`);
} finally {
  await app.close();
  second.remove();
}
