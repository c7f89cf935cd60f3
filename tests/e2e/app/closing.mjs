// Closing with a change still on its way to the disk: the window stays, says
// so, and the process ends only once the change is in the file. A ten-year
// document makes the save long enough for the close to land in the middle.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { runnerImport } from 'vite';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { renameProfile, startDesktop } from '../lib/desktop.mjs';
import { envelope, guideDone } from '../lib/weekFixture.mjs';

const root = path.resolve(import.meta.dirname, '../../..');
const { heavyUser } = (await runnerImport(path.join(root, 'core/sampleData.ts'))).module;
const tenYears = JSON.stringify(envelope({ appData: heavyUser(), guideState: guideDone(), languagePreference: 'en' }), null, 2);

function isGone(pid) {
  try {
    return execFileSync('ps', ['-o', 'stat=', '-p', String(pid)], { encoding: 'utf8' }).trim().startsWith('Z');
  } catch {
    return true;
  }
}

async function startOnTenYears() {
  const profile = makeProfile('wendmoor-closing-');
  mkdirSync(profile.dataFolder, { recursive: true });
  writeFileSync(profile.primaryFile, tenYears);
  const app = await startDesktop(profile);
  await waitFor(async () => (await app.driver.findElements(By.css('[data-testid="save-state"][data-state="saved"]'))).length > 0, {
    what: 'the ten-year document to load',
    timeout: 120000,
  });
  return { profile, app };
}

// The exit overlay, if the page still answers while the process waits.
async function sawSavingNotice(driver, name) {
  try {
    const seen = (await driver.findElements(By.css('[data-testid="exit-saving"]'))).length > 0;
    if (seen && process.env.WENDMOOR_SHOTS) {
      await new Promise((resolve) => setTimeout(resolve, 1500));
      mkdirSync(process.env.WENDMOOR_SHOTS, { recursive: true });
      writeFileSync(path.join(process.env.WENDMOOR_SHOTS, `closing-${name}.png`), await driver.takeScreenshot(), 'base64');
    }
    return seen;
  } catch {
    return false;
  }
}

async function closeAndCheck({ name, close, holdLockMs = 0 }) {
  const { profile, app } = await startOnTenYears();
  try {
    // Another writer of the folder (a second copy of the program) keeps the
    // save waiting for its turn: longer than any fixed wait at exit.
    const holder = holdLockMs
      ? spawn('flock', [path.join(profile.dataFolder, '.wendmoor.lock'), 'sleep', String(holdLockMs / 1000)])
      : null;
    await renameProfile(app.driver, name);
    // At once: the change is inside its autosave delay or being written.
    close(app);
    const noticed = await sawSavingNotice(app.driver, name);
    await waitFor(() => isGone(app.pid), { what: 'the app to exit after writing', timeout: 180000 });
    if (holder) assert.notEqual(holder.exitCode, null, `${name}: the app waited for the other writer`);
    const written = JSON.parse(readFileSync(profile.primaryFile, 'utf8'));
    assert.equal(written.data.appData.profileName, name, `${name}: the change made just before closing is in the file`);
    assert.equal(written.data.appData.events.length, JSON.parse(tenYears).data.appData.events.length);
    console.log(`${name}: written before exit${noticed ? ' (the saving notice was shown)' : ''}`);
    return app;
  } finally {
    await app.close();
    profile.remove();
  }
}

// The window's close button: the window manager's close request.
await closeAndCheck({
  name: 'Closed by the window',
  close: (app) => execFileSync('/usr/bin/python3', [path.join(root, 'tests/e2e/lib/close-window.py'), String(app.pid)]),
});

// SIGTERM twice while another writer holds the folder: the second does not
// cut the write short.
await closeAndCheck({
  name: 'Ended by SIGTERM',
  holdLockMs: 6000,
  close: (app) => {
    process.kill(app.pid, 'SIGTERM');
    setTimeout(() => {
      if (!isGone(app.pid)) process.kill(app.pid, 'SIGTERM');
    }, 150);
  },
});
console.log('closing tests passed');
