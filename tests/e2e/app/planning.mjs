// Planning by hand in the real app (WebKit): a block dragged two hours later
// reaches the data file, Ctrl+Z puts it back, and after a restart the
// original position is what is saved and drawn.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By, Key, Origin } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop } from '../lib/desktop.mjs';
import { completeData, envelope } from '../lib/weekFixture.mjs';

const WALK = '00000000-0000-4000-8000-000000000201';
const now = new Date();
const today = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
const walk = { id: WALK, date: today, start: '10:00', duration: 60, title: 'Walk', type: 'health', note: 'Along the river' };

const profile = makeProfile();
mkdirSync(profile.dataFolder, { recursive: true });
writeFileSync(profile.primaryFile, JSON.stringify(envelope(completeData({ events: [walk] })), null, 2));
const stored = () => JSON.parse(readFileSync(profile.primaryFile, 'utf8'));
const original = stored().data.appData;

async function shot(driver, name) {
  const folder = process.env.WENDMOOR_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, `${name}.png`), await driver.takeScreenshot(), 'base64');
}

const blockOf = (driver) =>
  waitFor(async () => (await driver.findElements(By.css(`[data-block-source="${WALK}"]`)))[0], { what: 'the walk block' });

try {
  let app = await startDesktop(profile);
  try {
    const { driver } = app;
    const block = await blockOf(driver);
    await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', block);
    const rect = await driver.executeScript(
      'const r = arguments[0].getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height };',
      block,
    );
    const x = Math.round(rect.x + rect.width / 2);
    const y = Math.round(rect.y + 20);
    // Two hours lower: 112 pixels at 56 pixels an hour.
    await driver
      .actions({ async: true })
      .move({ x, y, origin: Origin.VIEWPORT })
      .press()
      .move({ x, y: y + 10, origin: Origin.VIEWPORT })
      .move({ x, y: y + 60, origin: Origin.VIEWPORT })
      .move({ x, y: y + 112, origin: Origin.VIEWPORT })
      .release()
      .perform();
    const moved = await waitFor(() => (stored().data.appData.events[0].start === '12:00' ? stored() : null), {
      what: 'the moved walk in the data file',
    });
    assert.deepEqual(moved.data.appData.events[0], { ...walk, start: '12:00' });
    assert.equal((await driver.findElements(By.css('[role="dialog"]'))).length, 0, 'a drag opens no editor');
    await shot(driver, 'app-planning-moved');

    await driver.actions().keyDown(Key.CONTROL).sendKeys('z').keyUp(Key.CONTROL).perform();
    await waitFor(() => (stored().data.appData.events[0].start === '10:00' ? true : null), { what: 'the undo in the data file' });
    const undone = stored();
    assert.deepEqual(undone.data.appData, original);
    assert.notEqual(undone.revision, moved.revision, 'the undo is saved as a new revision');
  } finally {
    await app.close();
  }

  app = await startDesktop(profile);
  try {
    const { driver } = app;
    const block = await blockOf(driver);
    assert.match(await block.getText(), /10:00 – 11:00/);
    assert.deepEqual(stored().data.appData, original);
    await shot(driver, 'app-planning-after-restart');
  } finally {
    await app.close();
  }
} finally {
  profile.remove();
}
console.log('planning app tests passed');
