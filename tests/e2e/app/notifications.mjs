// A running focus timer that has reached a rest block notifies the desktop:
// the host's notification reaches the session's notification service (a
// stand-in on a private D-Bus session) with the right title, body and app.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startBusService } from '../lib/privateBus.mjs';
import { startDesktop } from '../lib/desktop.mjs';
import { completeData, envelope } from '../lib/weekFixture.mjs';

const root = path.resolve(import.meta.dirname, '../../..');
const buildSettings = JSON.parse(readFileSync(path.join(root, 'build-settings.json'), 'utf8'));
const two = (n) => String(n).padStart(2, '0');
const dateKey = (d) => `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
const time = (d) => `${two(d.getHours())}:${two(d.getMinutes())}`;

// The walk began a minute ago; the timer was started half an hour ago.
const walkStart = new Date(Date.now() - 60_000);
const started = new Date(Date.now() - 30 * 60_000);
const profile = makeProfile('wendmoor-notify-');
mkdirSync(profile.dataFolder, { recursive: true });
writeFileSync(
  profile.primaryFile,
  JSON.stringify(
    envelope(
      completeData({
        events: [
          { id: '00000000-0000-4000-8000-000000000801', date: dateKey(walkStart), start: time(walkStart), duration: 60, title: 'Walk', type: 'rest', note: '' },
        ],
        focusSession: { status: 'running', startedAt: started.toISOString() },
      }),
    ),
    null,
    2,
  ),
);
const logFile = path.join(profile.root, 'notifications.log');

let bus;
let app;
try {
  bus = await startBusService(profile, 'fake-notification-daemon.py', logFile, 'the notification service');
  const { entries } = bus;

  app = await startDesktop(profile);
  const { driver } = app;
  await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"][data-state="saved"]'))).length > 0, {
    what: 'the document to load',
  });
  const notified = await waitFor(() => entries().find((entry) => entry.call === 'Notify'), { what: 'the desktop notification', timeout: 30000 });
  assert.equal(notified.summary, 'Walk starts now');
  assert.equal(notified.body, `Stop focus at ${time(walkStart)}`);
  assert.equal(notified.desktop_entry, buildSettings.appId);
  // A click on it is wired to the window (GIO adds the default action).
  assert.ok(notified.actions.includes('default'), `actions: ${notified.actions}`);
  // The page shows its own notice as well, and the notification is sent once.
  await waitFor(async () => (await driver.findElements(By.css('[data-testid="boundary-notice"]'))).length > 0, { what: 'the notice' });
  await new Promise((resolve) => setTimeout(resolve, 2500));
  assert.equal(entries().filter((entry) => entry.call === 'Notify').length, 1);
  await app.close();
  console.log('notification test passed');
} finally {
  await app?.close();
  bus?.stop();
  profile.remove();
}
