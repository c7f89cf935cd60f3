// Browser mode: the embedded interface is served on loopback with the
// single-page fallback and the content-security policy; it starts without a
// host, keeps its document in local storage, and a rename survives a reload.
import assert from 'node:assert/strict';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { dismissWelcome, startServer, startBrowser } from '../lib/browser.mjs';

const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
try {
  const index = await fetch(server.url);
  assert.equal(index.status, 200);
  assert.equal(index.headers.get('content-type'), 'text/html');
  const csp = index.headers.get('content-security-policy');
  assert.match(csp, /default-src 'self'/);
  assert.match(csp, /script-src 'self';/);
  assert.match(csp, /frame-ancestors 'none'/);

  const inner = await fetch(new URL('settings/about', server.url));
  assert.equal(inner.status, 200, 'an inner route falls back to the interface document');
  assert.equal(await inner.text(), await (await fetch(server.url)).text());

  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 860 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(server.url);

  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 30000 });
  assert.equal(await page.title(), 'Wendmoor');
  const stored = await waitFor(() => page.evaluate(() => localStorage.getItem('wendmoor-complete-data')), {
    what: 'the first save into local storage',
  });
  const envelope = JSON.parse(stored);
  assert.deepEqual(Object.keys(envelope), ['formatVersion', 'appVersion', 'documentType', 'savedAt', 'revision', 'data']);

  await dismissWelcome(page);
  await page.getByTestId('profile-name').click();
  const field = page.getByRole('textbox', { name: 'Name', exact: true });
  await field.fill('  Grace  ');
  await field.press('Enter');
  await page.getByTestId('profile-name').filter({ hasText: 'Grace' }).waitFor();
  await waitFor(
    () => page.evaluate(() => JSON.parse(localStorage.getItem('wendmoor-complete-data')).data.appData.profileName),
    { what: 'the rename in local storage' },
  ).then((name) => assert.ok(name === 'Grace' || name === 'Guest'));
  await waitFor(
    async () =>
      (await page.evaluate(() => JSON.parse(localStorage.getItem('wendmoor-complete-data')).data.appData.profileName)) ===
      'Grace',
    { what: 'the trimmed rename in local storage' },
  );

  await page.reload();
  await page.getByTestId('profile-name').filter({ hasText: 'Grace' }).waitFor({ timeout: 30000 });
  await page.screenshot({ path: `${process.env.WENDMOOR_SHOTS ?? profile.root}/browser-frame.png` });
  assert.deepEqual(errors, [], 'no script or policy errors');
  console.log('browser smoke test passed');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
