// Browser mode opened at an inner route: the fallback serves the interface
// document there, and its scripts and styles must load from the root.
import assert from 'node:assert/strict';
import { makeProfile } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';

const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
try {
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 860 } });
  const page = await context.newPage();
  const errors = [];
  const assetTypes = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  page.on('response', (response) => {
    const type = response.request().resourceType();
    if (type === 'script' || type === 'stylesheet') assetTypes.push([response.url(), response.headers()['content-type']]);
  });

  for (const route of ['some/inner/route', 'settings/about/', 'a/b/c/d/e?x=1#y']) {
    assetTypes.length = 0;
    await page.goto(new URL(route, server.url).href);
    await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 30000 });
    assert.ok(assetTypes.length > 0, `${route}: the document loaded its assets`);
    for (const [url, type] of assetTypes) assert.notEqual(type, 'text/html', `${route}: ${url} is not the document`);
  }
  await page.screenshot({ path: `${process.env.WENDMOOR_SHOTS ?? profile.root}/browser-deep-link.png` });
  assert.deepEqual(errors, [], 'no script or policy errors');
  console.log('browser deep-link test passed');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
