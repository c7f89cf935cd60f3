// Focus in the real app: a running timer survives quitting and starting again,
// still counting from its first start; ended and saved, the record is in the
// data file and the session is gone.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { dismissWelcome, startDesktop } from '../lib/desktop.mjs';

const FOCUS = By.css('.top-bar [data-guide="start-focus"]');
const readData = (profile) =>
  existsSync(profile.primaryFile) ? JSON.parse(readFileSync(profile.primaryFile, 'utf8')).data.appData : null;

// "MM:SS" or "H:MM:SS" as seconds.
function seconds(text) {
  return text.split(':').map(Number).reduce((total, part) => total * 60 + part, 0);
}

const button = (scope, name) => scope.findElement(By.xpath(`.//button[normalize-space()='${name}']`));

const profile = makeProfile('wendmoor-focus-');
try {
  let app = await startDesktop(profile);
  let startedAt;
  try {
    await waitFor(() => readData(profile), { what: 'the first autosave' });
    await dismissWelcome(app.driver);
    await app.driver.findElement(FOCUS).click();
    const session = await waitFor(() => readData(profile)?.focusSession, { what: 'the running session in the file' });
    assert.equal(session.status, 'running');
    startedAt = Date.parse(session.startedAt);
  } finally {
    await app.close();
  }

  const restartedAt = Date.now();
  app = await startDesktop(profile);
  try {
    const { driver } = app;
    await waitFor(async () => (await driver.findElement(FOCUS).getAttribute('data-status')) === 'running', {
      what: 'the running look after a restart',
    });
    assert.equal(Date.parse(readData(profile).focusSession.startedAt), startedAt);
    const shown = await waitFor(async () => (await driver.findElement(FOCUS).findElement(By.css('.figures')).getText()) || null, {
      what: 'the elapsed time',
    });
    assert.ok(
      seconds(shown) >= Math.floor((restartedAt - startedAt) / 1000),
      `the timer counts from the first start (${shown}, ${restartedAt - startedAt} ms before the restart)`,
    );

    await driver.findElement(FOCUS).click();
    const timer = await waitFor(async () => (await driver.findElements(By.css('[data-testid="focus-timer"]')))[0], {
      what: 'the timer dialog',
    });
    await (await button(timer, 'End focus')).click();
    const confirmation = await waitFor(
      async () => (await driver.findElements(By.css('[data-testid="focus-confirmation"]')))[0],
      { what: 'the confirmation' },
    );
    await (await button(confirmation, 'Save focus record')).click();
    const data = await waitFor(() => {
      const current = readData(profile);
      return current && current.focusSession === undefined ? current : null;
    }, { what: 'the saved record in the file' });
    const records = data.events.filter((event) => event.type === 'focus');
    assert.equal(records.length, 1);
    assert.match(records[0].note, /^\d+ minutes? of deep focus$/);
    assert.ok(records[0].duration >= 1);
  } finally {
    await app.close();
  }
  console.log('focus app test passed');
} finally {
  profile.remove();
}
