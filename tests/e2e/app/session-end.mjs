// The desktop session's end waits for a change on its way to the disk: the
// app asks the session manager to wait while it writes (inhibits logout),
// both when the session asks whether it may end and when the app is told to
// quit. A stand-in session manager runs on a private D-Bus session.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startBusService } from '../lib/privateBus.mjs';
import { renameProfile, startDesktop } from '../lib/desktop.mjs';
import { completeData, envelope } from '../lib/weekFixture.mjs';

const profile = makeProfile('wendmoor-session-');
mkdirSync(profile.dataFolder, { recursive: true });
writeFileSync(profile.primaryFile, JSON.stringify(envelope(completeData()), null, 2));
const logFile = path.join(profile.root, 'session-manager.log');

let bus;
let app;
try {
  bus = await startBusService(profile, 'fake-session-manager.py', logFile, 'the session manager');
  const { entries } = bus;

  app = await startDesktop(profile);
  const { driver } = app;
  await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"][data-state="saved"]'))).length > 0, {
    what: 'the document to load',
  });
  await waitFor(() => entries().some((entry) => entry.call === 'RegisterClient'), { what: 'the app to join the session' });
  const written = () => JSON.parse(readFileSync(profile.primaryFile, 'utf8')).data.appData.profileName;

  // Another writer holds the folder, so the change waits for its turn.
  const holdFolder = () => spawn('flock', [profile.dataFolder, 'sleep', '4']);

  // 1. The session asks whether it may end while a change waits to be written.
  let holder = holdFolder();
  await renameProfile(driver, 'Before logout');
  process.kill(bus.service.pid, 'SIGUSR1');
  const inhibit = await waitFor(() => entries().find((entry) => entry.call === 'Inhibit'), {
    what: 'the app to ask the session to wait',
  });
  assert.equal(inhibit.args[2], 'Saving your changes');
  assert.equal(inhibit.args[3] & 1, 1, 'logout is what waits');
  assert.notEqual(written(), 'Before logout', 'asked to wait before the change was on disk');
  await waitFor(() => entries().some((entry) => entry.call === 'Uninhibit' && entry.args[0] === inhibit.cookie), {
    what: 'the app to let the session end',
  });
  assert.notEqual(holder.exitCode, null, 'it let the session go only after its turn to write');
  assert.equal(written(), 'Before logout');
  assert.ok(entries().some((entry) => entry.call === 'EndSessionResponse' && entry.args[0] === true));
  assert.equal((await driver.findElements(By.css('[data-testid="save-state"]'))).length, 1, 'the window stays open');

  // 2. Quitting with a change on its way holds the session's end as well.
  holder = holdFolder();
  await renameProfile(driver, 'Before quit');
  process.kill(app.pid, 'SIGTERM');
  const second = await waitFor(() => entries().find((entry) => entry.call === 'Inhibit' && entry.cookie !== inhibit.cookie), {
    what: 'the quitting app to ask the session to wait',
  });
  assert.equal(second.args[2], 'Saving your changes');
  await waitFor(() => holder.exitCode !== null, { what: 'the other writer' });
  await app.close();
  assert.equal(written(), 'Before quit');
  console.log('session end tests passed');
} finally {
  await app?.close();
  bus?.stop();
  profile.remove();
}
