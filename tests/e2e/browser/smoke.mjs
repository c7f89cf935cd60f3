// Browser mode: the embedded interface is served on loopback with the
// single-page fallback and the content-security policy, and starts without a host.
import assert from 'node:assert/strict';
import { makeProfile } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';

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

  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(server.url);
  await page.getByTestId('status').filter({ hasText: 'browser' }).waitFor({ timeout: 30000 });
  assert.deepEqual(errors, [], 'no script or policy errors');
  console.log('browser smoke test passed');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
