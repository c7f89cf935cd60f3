// The first-run guide in the real app, done with the keyboard only: the
// welcome, the three tasks through their highlighted elements and the
// coach-mark cards, to "You are all set"; a second start shows nothing.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop } from '../lib/desktop.mjs';

const byTestId = (id) => By.css(`[data-testid="${id}"]`);

async function shot(driver, name) {
  const folder = process.env.WENDMOOR_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, `${name}.png`), await driver.takeScreenshot(), 'base64');
}

const focused = (driver) =>
  driver.executeScript(
    'const e = document.activeElement; return e ? (e.getAttribute("aria-label") || e.textContent || "").trim() : "";',
  );

async function press(driver, ...keys) {
  await driver.actions().sendKeys(...keys).perform();
}

// Tabs forward until the focused element's name matches, as a keyboard user would.
async function tabTo(driver, pattern, limit = 60) {
  for (let i = 0; i < limit; i += 1) {
    if (pattern.test(await focused(driver))) return;
    await press(driver, Key.TAB);
  }
  throw new Error(`Tab never reached ${pattern}; focus is on "${await focused(driver)}"`);
}

// Presses Enter on the focused element named by `pattern` until `done` holds.
// The coach mark may take the focus away and back for a moment while it
// settles on its target, so a key sent in that moment reaches the page's body;
// it is sent again only while the focus is still on the element and nothing
// has happened.
async function activate(driver, pattern, done, what) {
  let presses = 0;
  await waitFor(
    async () => {
      if (await done()) return true;
      if (!pattern.test(await focused(driver))) return false;
      await press(driver, Key.ENTER);
      presses += 1;
      return waitFor(done, { timeout: 5000, what }).catch(() => false);
    },
    { what, timeout: 60000 },
  );
  if (presses > 1) console.log(`  (Enter pressed ${presses} times for ${what})`);
}

async function summary(driver) {
  return driver.executeScript('const e = document.querySelector(\'[data-testid="guide-summary"]\'); return e ? e.textContent : null;');
}

const readRun = (profile) =>
  existsSync(profile.primaryFile)
    ? JSON.parse(readFileSync(profile.primaryFile, 'utf8')).data.guideState.runs['getting-started']
    : undefined;

const profile = makeProfile('wendmoor-guide-');
try {
  let app = await startDesktop(profile);
  try {
    const { driver } = app;
    await waitFor(async () => (await driver.findElements(byTestId('guide-welcome'))).length > 0, { what: 'the welcome' });
    await waitFor(async () => /Start the app guide/.test(await focused(driver)), { what: 'focus on the start button' });
    await press(driver, Key.ENTER);

    // Life: the checklist takes focus to its first task, the coach mark to the add button.
    await waitFor(async () => /Make room for life/.test(await focused(driver)), { what: 'focus on the first task' });
    assert.equal(await summary(driver), '0 / 3 handled');
    await press(driver, Key.ENTER);
    await waitFor(async () => /Add life commitment/.test(await focused(driver)), { what: 'focus on the add button' });
    await activate(driver, /Add life commitment/, async () => (await driver.findElements(By.css('[data-guide="life-form"]'))).length > 0, 'the editor');
    await waitFor(async () => /2 \/ 2/.test(await driver.findElement(byTestId('guide-card')).getText()), {
      what: 'the form step',
    });
    await shot(driver, 'guide-keyboard-form');
    await press(driver, 'Evening walk');
    await tabTo(driver, /^Save event$/);
    await press(driver, Key.ENTER);
    await waitFor(async () => (await summary(driver)) === '1 / 3 handled', { what: 'the life task completed' });

    // Focus: the highlighted focus button starts a timer.
    await waitFor(async () => /Start your first focus session/.test(await focused(driver)), { what: 'focus on the next task' });
    await press(driver, Key.ENTER);
    await waitFor(async () => /Start focus/.test(await focused(driver)), { what: 'focus on the focus button' });
    await activate(driver, /Start focus/, async () => (await summary(driver)) === '2 / 3 handled', 'the focus task completed');

    // Review: three cards stepped through with Next and Finish on the insights page.
    await waitFor(async () => /See the results of your time/.test(await focused(driver)), { what: 'focus on the last task' });
    await press(driver, Key.ENTER);
    for (const [counter, button] of [['1 / 3', 'Next'], ['2 / 3', 'Next'], ['3 / 3', 'Finish']]) {
      await waitFor(
        async () => {
          const cards = await driver.findElements(byTestId('guide-card'));
          return cards.length > 0 && (await cards[0].getText()).includes(counter) && (await focused(driver)) === button;
        },
        { what: `the review step ${counter} with focus on ${button}`, timeout: 60000 },
      );
      if (counter === '1 / 3') await shot(driver, 'guide-keyboard-review');
      await press(driver, Key.ENTER);
    }
    await waitFor(async () => (await summary(driver)) === 'You are all set', { what: 'all tasks handled' });
    await shot(driver, 'guide-keyboard-done');
    await waitFor(() => Object.values(readRun(profile)?.taskStatuses ?? {}).every((s) => s === 'completed'), {
      what: 'every task completed in the data file',
    });
  } finally {
    await app.close();
  }

  app = await startDesktop(profile);
  try {
    const { driver } = app;
    await waitFor(
      async () => (await driver.executeScript('return document.querySelector(\'[data-testid="save-state"]\')?.textContent')) === 'Saved locally',
      { what: 'the frame' },
    );
    for (const id of ['guide-welcome', 'guide-checklist', 'guide-invite', 'guide-card']) {
      assert.equal((await driver.findElements(byTestId(id))).length, 0, `${id} after a finished guide`);
    }
  } finally {
    await app.close();
  }
  console.log('guide keyboard test passed');
} finally {
  profile.remove();
}
