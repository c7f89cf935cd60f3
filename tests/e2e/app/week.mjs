// The week page in the real app (WebKit): an event created by dragging on
// the grid reaches the data file and is drawn again after a restart.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By, Origin } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop } from '../lib/desktop.mjs';
import { completeData, envelope } from '../lib/weekFixture.mjs';

const profile = makeProfile();
mkdirSync(profile.dataFolder, { recursive: true });
writeFileSync(profile.primaryFile, JSON.stringify(envelope(completeData()), null, 2));
const events = () => JSON.parse(readFileSync(profile.primaryFile, 'utf8')).data.appData.events;

async function shot(driver, name) {
  const folder = process.env.WENDMOOR_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, `${name}.png`), await driver.takeScreenshot(), 'base64');
}

const gridOf = (driver) =>
  waitFor(async () => (await driver.findElements(By.css('[data-testid="week-grid"]')))[0], { what: 'the week grid' });

try {
  let app = await startDesktop(profile);
  let tuesday;
  try {
    const { driver } = app;
    await gridOf(driver);
    // The panel opens scrolled to the current time: back to the range's start,
    // so that 10:00 is in view whatever the time of day the test runs at.
    await driver.executeScript(`
      let panel = document.querySelector('[data-testid="week-grid"]').parentElement;
      while (panel && !/(auto|scroll)/.test(getComputedStyle(panel).overflowY)) panel = panel.parentElement;
      panel.scrollTop = 0;`);
    // Tuesday's column, 10:00 to 11:00 of the 08:00–21:00 range (56 pixels an hour).
    const rect = await driver.executeScript(
      'const r = document.querySelector(\'[data-testid="week-grid"]\').getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height };',
    );
    assert.equal(Math.round(rect.height), 728);
    const x = Math.round(rect.x + (rect.width * 1.5) / 7);
    const y = Math.round(rect.y + 112);
    const actions = driver.actions({ async: true });
    await actions
      .move({ x, y, origin: Origin.VIEWPORT })
      .press()
      .move({ x, y: y + 20, origin: Origin.VIEWPORT })
      .move({ x, y: y + 40, origin: Origin.VIEWPORT })
      .move({ x, y: y + 56, origin: Origin.VIEWPORT })
      .release()
      .perform();
    const name = await waitFor(async () => (await driver.findElements(By.css('[role="dialog"] input')))[0], {
      what: 'the event editor',
    });
    await shot(driver, 'app-week-editor');
    await name.sendKeys('Piano lesson');
    const save = await driver.findElement(By.xpath('//button[normalize-space()="Save event"]'));
    await save.click();
    const [event] = await waitFor(() => (events().length === 1 ? events() : null), { what: 'the event in the data file' });
    assert.deepEqual(
      { start: event.start, duration: event.duration, type: event.type, title: event.title, note: event.note },
      { start: '10:00', duration: 60, type: 'rest', title: 'Piano lesson', note: '' },
    );
    tuesday = event.date;
    const shownTuesday = await driver.executeScript(
      'return document.querySelectorAll(".day-head")[1].querySelector(".day-number").textContent',
    );
    assert.equal(Number(tuesday.slice(8)), Number(shownTuesday));
  } finally {
    await app.close();
  }

  app = await startDesktop(profile);
  try {
    const { driver } = app;
    await gridOf(driver);
    const block = await waitFor(
      async () => (await driver.findElements(By.xpath('//button[@data-block][contains(., "Piano lesson")]')))[0],
      { what: 'the block after a restart' },
    );
    assert.match(await block.getText(), /10:00 – 11:00/);
    await shot(driver, 'app-week-after-restart');
    assert.equal(events().length, 1);
  } finally {
    await app.close();
  }
  console.log('week page app test passed');
} finally {
  profile.remove();
}
