// Restarting from the interface replaces the process image in place: the
// incident is acknowledged, the new start finds a clean marker, shows the
// window again and exits cleanly.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop } from '../lib/desktop.mjs';

const profile = makeProfile();
mkdirSync(profile.configDir, { recursive: true });
const markerFile = path.join(profile.configDir, 'diagnostic-run-marker.json');
// The previous run crashed: this start counts an incident.
writeFileSync(markerFile, '{"running":true,"incidentCount":2,"acknowledgedCount":1}');
const marker = () => JSON.parse(readFileSync(markerFile, 'utf8'));

const app = await startDesktop(profile);
try {
  await waitFor(() => marker().incidentCount === 3, { what: 'the incident to be counted' });
  const started = readFileSync(`/proc/${app.pid}/stat`, 'utf8').split(') ')[1].split(' ')[19];
  // Never answers: the process is replaced.
  app.driver.executeScript("window.__WENDMOOR_HOST__.invoke('restart_application', {}); return true;").catch(() => {});

  // The new image is started with the helper processes to reap in its environment.
  await waitFor(() => readFileSync(`/proc/${app.pid}/environ`, 'utf8').includes('WENDMOOR_REAP_PIDS='), {
    what: 'the new image',
  });
  const restarted = readFileSync(`/proc/${app.pid}/stat`, 'utf8').split(') ')[1].split(' ')[19];
  assert.equal(restarted, started, 'the same process');
  // A loaded machine can take a while to start the new image's engine.
  await waitFor(() => marker().running === true, { what: 'the new start to mark itself running', timeout: 90000 });
  assert.deepEqual(marker(), { running: true, incidentCount: 3, acknowledgedCount: 3 });
  await waitFor(
    () => execFileSync('ps', ['--ppid', String(app.pid), '-o', 'args='], { encoding: 'utf8' }).includes('WebKitWebProcess'),
    { what: 'the new image to load its page' },
  );
  // The old image's web process is reaped by the new one.
  await waitFor(
    () => !execFileSync('ps', ['--ppid', String(app.pid), '-o', 'stat='], { encoding: 'utf8' }).includes('Z'),
    { what: 'no zombie helper left' },
  );
  await app.close();
  assert.equal(marker().running, false, 'the new image exits cleanly');
  console.log('restart test passed');
} finally {
  await app.close();
  profile.remove();
}
