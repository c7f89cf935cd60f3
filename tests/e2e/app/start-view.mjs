// The start view in the real app: a start keeps the first screen's part of
// the document beside the program's data, the next start draws the week from
// it before the whole document has arrived, and a document another program
// changed in between is never shown from a view of the old one.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop } from '../lib/desktop.mjs';
import { completeData, envelope } from '../lib/weekFixture.mjs';

const pad = (n) => String(n).padStart(2, '0');
const dateKey = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const today = dateKey(new Date());
const id = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const event = (n, date, title) => ({ id: id(n), date, start: '10:00', duration: 60, title, type: 'life', note: '' });

// A week of today's with one event, and years of older ones: enough that the
// view is answered and drawn well before the whole document has been read.
const events = [event(1, today, 'Morning swim')];
for (let n = 0; n < 20000; n += 1) events.push(event(100 + n, `20${10 + (n % 10)}-0${1 + (n % 9)}-1${n % 10}`, `Old ${n}`));

const profile = makeProfile();
mkdirSync(profile.dataFolder, { recursive: true });
writeFileSync(profile.primaryFile, JSON.stringify(envelope(completeData({ events })), null, 2));
const viewFile = path.join(profile.dataDir, 'start-view.json');

// The page's own marks, in the order they were taken.
const marks = (driver) =>
  driver.executeScript(
    "return performance.getEntriesByType('mark').filter((m) => m.name.startsWith('wendmoor:')).map((m) => m.name.slice(9))",
  );
const blockTitled = (driver, title) =>
  waitFor(async () => (await driver.findElements(By.xpath(`//button[@data-block][contains(., "${title}")]`)))[0], {
    what: `the block "${title}"`,
  });
const loaded = (driver) =>
  waitFor(async () => (await marks(driver)).includes('ready'), { what: 'the whole document to be in' });

// Starts the app and waits until its week shows `title` and the whole
// document is in; with the page's marks of that start.
async function startShowing(title) {
  const app = await startDesktop(profile);
  try {
    await blockTitled(app.driver, title);
    await loaded(app.driver);
    return { app, taken: await marks(app.driver) };
  } catch (error) {
    await app.close();
    throw error;
  }
}

// The host had no view for the file as it stands, and none was drawn.
function assertNoViewUsed(taken) {
  assert.ok(taken.includes('start-view-none'), taken.join(' '));
  assert.ok(!taken.includes('start-view-shown'));
}

try {
  // A first start has no view: it draws the week from the document, then keeps one.
  let { app, taken } = await startShowing('Morning swim');
  try {
    assertNoViewUsed(taken);
    await waitFor(() => existsSync(viewFile), { what: 'the start view to be kept' });
  } finally {
    await app.close();
  }
  const kept = readFileSync(viewFile, 'utf8');
  const header = JSON.parse(kept.slice(0, kept.indexOf('\n')));
  assert.equal(header.file, profile.primaryFile);
  const view = JSON.parse(kept.slice(kept.indexOf('\n') + 1));
  assert.deepEqual(
    view.document.data.appData.events.map((e) => e.title),
    ['Morning swim'],
  );
  const stored = readFileSync(profile.primaryFile, 'utf8');

  // The next start draws the week from the view before the document is read.
  ({ app, taken } = await startShowing('Morning swim'));
  try {
    const at = (name) => taken.indexOf(name);
    // Drawn from the view before the document was read; whether that frame
    // was painted before the document came depends on the document's size.
    assert.ok(at('start-view-shown') >= 0 && at('start-view-shown') < at('load-received'), taken.join(' '));
    // Usable once the whole document is in.
    assert.equal(await app.driver.executeScript("return document.querySelector('main').hasAttribute('inert')"), false);
  } finally {
    await app.close();
  }
  // Nothing was written from the view.
  assert.equal(readFileSync(profile.primaryFile, 'utf8'), stored);

  // Another program changes the document while the app is closed: the view
  // of the old one is not used, and the changed week is what is drawn.
  const changed = JSON.parse(stored);
  changed.data.appData.events[0].title = 'Evening swim';
  changed.revision = id(998);
  writeFileSync(profile.primaryFile, JSON.stringify(changed, null, 2));
  ({ app, taken } = await startShowing('Evening swim'));
  try {
    assertNoViewUsed(taken);
    assert.equal((await app.driver.findElements(By.xpath('//button[@data-block][contains(., "Morning swim")]'))).length, 0);
    // And a view of the changed document is kept for the next start.
    await waitFor(() => readFileSync(viewFile, 'utf8').includes('Evening swim'), { what: 'the new start view' });
  } finally {
    await app.close();
  }
  console.log('start view test passed');
} finally {
  profile.remove();
}
