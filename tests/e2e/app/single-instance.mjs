// One window per profile: a second start of the desktop program with the
// same folders brings the open window to the front and ends at once, without
// touching the run marker or opening a second writer of the data file.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor, binary } from '../lib/profile.mjs';
import { startDesktop } from '../lib/desktop.mjs';

function runToExit(env) {
  return new Promise((resolve) => {
    const child = spawn(binary, [], { env: { ...process.env, ...env, NO_AT_BRIDGE: '1' }, stdio: 'ignore' });
    const timer = setTimeout(() => child.kill('SIGKILL'), 30000);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal });
    });
  });
}

function windowsNamed(name) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${name}$`], { encoding: 'utf8' })
      .split('\n')
      .filter(Boolean);
  } catch {
    return [];
  }
}

const profile = makeProfile();
const app = await startDesktop(profile);
try {
  const { driver } = app;
  await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"]'))).length > 0, {
    what: 'the frame',
  });
  const markerFile = path.join(profile.configDir, 'diagnostic-run-marker.json');
  const marker = readFileSync(markerFile, 'utf8');
  const windows = windowsNamed('Wendmoor').length;

  const second = await runToExit(profile.env);
  assert.deepEqual(second, { code: 0, signal: null }, 'the second start ends by itself, successfully');
  process.kill(app.pid, 0); // the first window is still running
  assert.equal(readFileSync(markerFile, 'utf8'), marker, 'the second start counted no incident');
  assert.equal(windowsNamed('Wendmoor').length, windows, 'no second window');
  // The first window still answers.
  assert.ok((await driver.findElements(By.css('[data-testid="save-state"]'))).length > 0);
  console.log('single-instance test passed');
} finally {
  await app.close();
  profile.remove();
}
