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
import { completeData, envelope, guideDone } from '../lib/weekFixture.mjs';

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

// The screen as the user sees it (the driver's own screenshots can lag behind
// a busy page), when WENDMOOR_SHOTS names a folder.
async function shoot(name) {
  if (!process.env.WENDMOOR_SHOTS) return;
  await new Promise((resolve) => setTimeout(resolve, 1500));
  mkdirSync(process.env.WENDMOOR_SHOTS, { recursive: true });
  execFileSync('import', ['-window', 'root', path.join(process.env.WENDMOOR_SHOTS, `${name}.png`)]);
}

// The exit overlay, if the page still answers while the process waits.
async function sawSavingNotice(driver, name) {
  try {
    const seen = (await driver.findElements(By.css('[data-testid="exit-saving"]'))).length > 0;
    if (seen) await shoot(`closing-${name}`);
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
      ? spawn('flock', [profile.dataFolder, 'sleep', String(holdLockMs / 1000)])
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

// A change that cannot be written (a full disk) keeps the window open on a
// close from the window, and the page asks: keep it open and try again once
// there is room, or close without the change.
{
  const profile = makeProfile('wendmoor-closing-full-');
  mkdirSync(profile.dataFolder, { recursive: true });
  execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=256k', 'tmpfs', profile.dataFolder]);
  writeFileSync(profile.primaryFile, JSON.stringify(envelope(completeData()), null, 2));
  const filler = path.join(profile.dataFolder, 'filler');
  const fill = () => {
    try {
      execFileSync('dd', ['if=/dev/zero', `of=${filler}`, 'bs=4k'], { stdio: 'ignore' });
    } catch {
      // dd ends with "No space left on device": the folder is full.
    }
  };
  const closeWindow = (pid) => execFileSync('/usr/bin/python3', [path.join(root, 'tests/e2e/lib/close-window.py'), String(pid)]);
  const written = () => JSON.parse(readFileSync(profile.primaryFile, 'utf8')).data.appData.profileName;
  const app = await startDesktop(profile);
  try {
    const { driver } = app;
    await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"][data-state="saved"]'))).length > 0, {
      what: 'the first save',
    });
    const question = async () => (await driver.findElements(By.css('[data-testid="unsaved-on-exit"]')))[0];

    fill();
    await renameProfile(driver, 'Kept after a full disk');
    await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"][data-state="error"]'))).length > 0, {
      what: 'the save to fail on the full disk',
    });
    closeWindow(app.pid);
    await waitFor(question, { what: 'the question about the unsaved change' });
    assert.equal(isGone(app.pid), false, 'the window stays open');
    await shoot('closing-unsaved');
    await (await driver.findElement(By.xpath('//button[normalize-space()="Keep the window open"]'))).click();
    await waitFor(async () => !(await question()), { what: 'the question to close' });

    // Room again: the next close writes the change and ends.
    execFileSync('rm', [filler]);
    closeWindow(app.pid);
    await waitFor(() => isGone(app.pid), { what: 'the app to exit after writing', timeout: 60000 });
    assert.equal(written(), 'Kept after a full disk');
  } finally {
    await app.close();
  }

  const again = await startDesktop(profile);
  try {
    const { driver } = again;
    await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"][data-state="saved"]'))).length > 0, {
      what: 'the document to load',
    });
    fill();
    await renameProfile(driver, 'Given up');
    await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"][data-state="error"]'))).length > 0, {
      what: 'the save to fail on the full disk',
    });
    closeWindow(again.pid);
    const closeAnyway = await waitFor(
      async () => (await driver.findElements(By.xpath('//button[normalize-space()="Close without saving"]')))[0],
      { what: 'the question about the unsaved change' },
    );
    await closeAnyway.click();
    await waitFor(() => isGone(again.pid), { what: 'the app to close without the change', timeout: 60000 });
    assert.equal(written(), 'Kept after a full disk', 'the file keeps the last saved state');
    console.log('a full disk keeps the window open until the user decides');
  } finally {
    await again.close();
    execFileSync('umount', ['-l', profile.dataFolder]);
    profile.remove();
  }
}
console.log('closing tests passed');

// A confirmation box open at the quit would keep the page from writing: the
// quit answers it as cancelled, and the change made before it is written.
{
  const profile = makeProfile('wendmoor-closing-box-');
  mkdirSync(profile.dataFolder, { recursive: true });
  writeFileSync(profile.primaryFile, JSON.stringify(envelope(completeData()), null, 2));
  const app = await startDesktop(profile);
  try {
    const { driver } = app;
    await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"][data-state="saved"]'))).length > 0, {
      what: 'the document to load',
    });
    // The box comes before the autosave's delay is over: the page waits on it.
    await renameProfile(driver, 'Before the box');
    const asking = driver.executeScript("return window.confirm('Leave?');").catch(() => null);
    const boxes = () => {
      try {
        return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(app.pid)], { encoding: 'utf8' })
          .split('\n')
          .filter(Boolean).length;
      } catch {
        return 0;
      }
    };
    await waitFor(() => boxes() >= 2, { what: 'the confirmation box' });
    process.kill(app.pid, 'SIGTERM');
    await waitFor(() => isGone(app.pid), { what: 'the app to exit through the open box', timeout: 60000 });
    await asking;
    assert.equal(JSON.parse(readFileSync(profile.primaryFile, 'utf8')).data.appData.profileName, 'Before the box');
    console.log('a confirmation box open at the quit is answered and the change written');
  } finally {
    await app.close();
    profile.remove();
  }
}
