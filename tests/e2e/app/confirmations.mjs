// The page's confirmation questions in the real app are the desktop's own
// message boxes: titled with the product's name, answered from the keyboard.
// "Clear diagnostics" asks first (Cancel keeps the records) and says when it
// has cleared them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { dismissWelcome, startDesktop } from '../lib/desktop.mjs';
import { answerConfirmation, visibleWindows, xdotool } from '../lib/nativeDialogs.mjs';

const byTestId = (id) => By.css(`[data-testid="${id}"]`);
const logFiles = (profile) => (existsSync(profile.logDir) ? readdirSync(profile.logDir).filter((f) => f.endsWith('.log')) : []);

// The whole screen, box included, for a person to look at, when WENDMOOR_SHOTS names a folder.
function screen(name) {
  const folder = process.env.WENDMOOR_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  execFileSync('import', ['-window', 'root', path.join(folder, `${name}.png`)]);
}

// Clicks from a timer: the click returns at once while the page waits on the box.
const clickLater = (driver, id) =>
  driver.executeScript(`setTimeout(() => document.querySelector('[data-testid="${id}"]').click(), 0)`);

const profile = makeProfile('wendmoor-confirmations-');
const app = await startDesktop(profile);
try {
  const { driver } = app;
  await waitFor(
    async () => (await driver.executeScript('return document.querySelector(\'[data-testid="save-state"]\')?.textContent')) === 'Saved locally',
    { what: 'the loaded frame' },
  );
  await dismissWelcome(driver);
  await waitFor(() => logFiles(profile).length > 0, { what: 'a diagnostics log file' });
  const windows = await waitFor(() => visibleWindows(app.pid).length > 0 && visibleWindows(app.pid), { what: 'the main window' });

  await driver.findElement(By.xpath("//aside//button[normalize-space()='Settings']")).click();
  await (await waitFor(async () => (await driver.findElements(By.xpath("//button[contains(., 'About and help')]")))[0], {
    what: 'the about row',
  })).click();
  await waitFor(async () => (await driver.findElements(byTestId('clear-diagnostics'))).length > 0, { what: 'the about page' });

  // Cancel: nothing is cleared and nothing is said.
  await clickLater(driver, 'clear-diagnostics');
  const box = await waitFor(() => visibleWindows(app.pid).find((id) => !windows.includes(id)), { what: 'the confirmation box' });
  assert.equal(xdotool('getwindowname', box), 'Wendmoor');
  // Give the box a moment to be drawn for the screenshot; the assertion above does not depend on it.
  await new Promise((resolve) => setTimeout(resolve, 500));
  screen('confirmation-clear-diagnostics-en');
  await answerConfirmation(app, windows, false);
  assert.ok(logFiles(profile).length > 0, 'the records are kept after Cancel');
  assert.equal(await driver.findElements(byTestId('diagnostics-message')).then((found) => found.length), 0);

  // OK: the records go and the page says so.
  await clickLater(driver, 'clear-diagnostics');
  await answerConfirmation(app, windows, true);
  const said = await waitFor(
    async () => (await driver.findElements(byTestId('diagnostics-message')))[0]?.getText(),
    { what: 'the cleared message' },
  );
  assert.equal(said, 'Diagnostic records were cleared.');

  // In Chinese the question is Chinese, and so are the box's buttons (seen in the screenshot).
  await driver.findElement(By.xpath("//aside//button[normalize-space()='Settings']")).click();
  await (await waitFor(async () => (await driver.findElements(By.css('[data-testid="language-select"] option[value="zh-CN"]')))[0], {
    what: 'the language choice',
  })).click();
  await waitFor(async () => (await driver.executeScript('return document.documentElement.lang')) === 'zh-CN', { what: 'the Chinese interface' });
  await driver.findElement(byTestId('open-about')).click();
  await waitFor(async () => (await driver.findElements(byTestId('clear-diagnostics'))).length > 0, { what: 'the about page' });
  await clickLater(driver, 'clear-diagnostics');
  const chineseBox = await waitFor(() => visibleWindows(app.pid).find((id) => !windows.includes(id)), { what: 'the Chinese confirmation box' });
  assert.equal(xdotool('getwindowname', chineseBox), 'Wendmoor');
  await new Promise((resolve) => setTimeout(resolve, 500));
  screen('confirmation-clear-diagnostics-zh');
  await answerConfirmation(app, windows, false);
  assert.equal(await driver.findElements(byTestId('diagnostics-message')).then((found) => found.length), 0, 'Cancel says nothing');
} finally {
  await app.close();
}
console.log('confirmations: ok');
