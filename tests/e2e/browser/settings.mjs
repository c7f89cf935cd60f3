// Settings in browser mode: every sub-page in both languages with no console
// error and no request beyond loopback, except the download server, whose
// channel manifests are answered here; the update states; the licence
// browser's search and layouts; the delete dialog and the welcome after it.
import assert from 'node:assert/strict';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { envelope, realisticData } from '../lib/weekFixture.mjs';

const counted = (n, one, other = `${one}s`) => `${n} ${n === 1 ? one : other}`;
import { buildSettings, channelUrl, releaseManifest } from '../lib/releaseManifest.mjs';

const KEY = 'wendmoor-complete-data';
const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
const shots = process.env.WENDMOOR_SHOTS;
const errors = [];
const outside = [];

// What the download server answers, per channel; a promise holds the answer back.
const answers = { stable: { status: 404 }, beta: { status: 404 } };
let hold = null;

async function shot(page, name) {
  if (shots) await page.screenshot({ path: `${shots}/${name}.png`, fullPage: false });
}

const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 860 } });
await context.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, async (route) => {
  const url = route.request().url();
  const channel = ['stable', 'beta'].find((c) => url === channelUrl(c));
  if (!channel) {
    outside.push(url);
    return route.abort();
  }
  if (hold) await hold;
  const answer = answers[channel];
  return route.fulfill({
    status: answer.status,
    contentType: 'application/json',
    headers: { 'access-control-allow-origin': '*' },
    body: JSON.stringify(answer.body ?? {}),
  });
});
const page = await context.newPage();
page.on('pageerror', (error) => errors.push(error.message));
page.on('console', (message) => {
  if (message.type() !== 'error') return;
  // Chromium logs the routed 404 and 500 answers of the download server itself.
  const routed = ['stable', 'beta'].some((c) => message.location().url === channelUrl(c));
  if (!routed) errors.push(message.text());
});

const testId = (id) => page.getByTestId(id);
const heading = (text) => page.locator('.top-bar h1', { hasText: text });

try {
  await page.goto(server.url);
  await page.evaluate(([key, doc]) => localStorage.setItem(key, JSON.stringify(doc)), [KEY, envelope(realisticData('en'))]);
  await page.reload();
  await testId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 30000 });

  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await testId('settings-root').waitFor();

  // Every sub-page, in English and in Chinese.
  for (const [language, names] of [
    ['en', { data: 'Data management', about: 'About and help', licenses: 'Third-party licenses' }],
    ['zh-CN', { data: '数据管理', about: '关于与帮助', licenses: '第三方许可' }],
  ]) {
    if (language === 'zh-CN') {
      await testId('language-select').selectOption('zh-CN');
      await heading('设置').waitFor();
    }
    await assertAccessible(page, `settings root, ${language}`, { include: 'main' });
    await shot(page, `settings-root-${language}`);
    await testId('open-data').click();
    await testId('settings-data').waitFor();
    await heading(names.data).waitFor();
    await assertAccessible(page, `settings data, ${language}`, { include: 'main' });
    await shot(page, `settings-data-${language}`);
    await page.locator('.breadcrumb button').first().click();
    await testId('open-about').click();
    await testId('settings-about').waitFor();
    await heading(names.about).waitFor();
    await assertAccessible(page, `settings about, ${language}`, { include: 'main' });
    await shot(page, `settings-about-${language}`);
    await testId('open-licenses').click();
    await testId('license-browser').waitFor({ timeout: 30000 });
    await heading(names.licenses).waitFor();
    await assertAccessible(page, `licences, ${language}`, { include: 'main' });
    await shot(page, `settings-licenses-${language}`);
    await page.locator('.breadcrumb button').first().click();
    await testId('settings-root').waitFor();
  }

  // Back to English; the "system" option names the system language in the active language.
  await testId('language-select').selectOption('en');
  await heading('Settings').waitFor();
  assert.equal(await testId('language-select').locator('option[value="system"]').textContent(), 'Follow system (English)');
  await waitFor(async () => (await page.evaluate((key) => JSON.parse(localStorage.getItem(key)).data.languagePreference, KEY)) === 'en', {
    what: 'the language preference saved',
  });

  // The update check, routed: available, checking, up to date, failed.
  await testId('open-about').click();
  const check = testId('check-update');
  const status = testId('update-status');
  assert.equal(await status.textContent(), 'Connects to GitHub Releases only when you check manually.');
  await shot(page, 'update-idle');
  answers.beta = { status: 200, body: releaseManifest('0.1.1-beta.3') };
  await check.click();
  await status.filter({ hasText: 'Version 0.1.1-beta.3 is available' }).waitFor();
  assert.equal(await testId('open-download').count(), 1);
  await shot(page, 'update-available');

  let release;
  hold = new Promise((resolve) => (release = resolve));
  answers.beta = { status: 200, body: releaseManifest('0.1.1-beta.1') };
  await check.click();
  await check.filter({ hasText: 'Checking…' }).waitFor();
  assert.equal(await check.isDisabled(), true);
  assert.equal(await testId('open-download').count(), 0);
  await shot(page, 'update-checking');
  release();
  hold = null;
  await status.filter({ hasText: "You're up to date" }).waitFor();
  await shot(page, 'update-current');

  answers.stable = { status: 500 };
  await check.click();
  await status.filter({ hasText: 'Could not check for updates' }).waitFor();
  assert.equal(await check.textContent(), 'Retry');
  await shot(page, 'update-error');
  answers.stable = { status: 404 };

  // Licences: search, the empty result, the pane following the selection.
  await testId('open-licenses').click();
  const items = testId('license-package');
  await items.first().waitFor({ timeout: 30000 });
  const all = await items.count();
  assert.ok(all > 20, `many components listed (${all})`);
  const names = await page.locator('[data-testid="license-package"] strong').allTextContents();
  for (const expected of ['react', 'react-dom', 'i18next', '@fontsource/dm-mono', 'libwebkit2gtk-4.1-0', 'libgtk-3-0', 'zlib1g']) {
    assert.ok(names.includes(expected), `${expected} is listed`);
  }
  const search = testId('license-search');
  await search.fill('  semver ');
  await waitFor(async () => (await items.count()) === 1, { what: 'one match for semver' });
  await items.first().click();
  await testId('license-detail').locator('h2', { hasText: 'semver' }).waitFor();
  assert.match(await testId('license-detail').textContent(), /ISC/);
  await search.fill('no component is called this');
  await testId('license-no-results').waitFor();
  await search.fill('');
  await testId('license-detail').locator('h2', { hasText: 'semver' }).waitFor();
  await search.fill('libgtk-3');
  await items.first().click();
  await testId('license-detail').locator('pre').first().waitFor();
  await shot(page, 'licenses-wide');
  await page.setViewportSize({ width: 860, height: 860 });
  await testId('license-detail').locator('pre').first().waitFor();
  const list = await page.locator('.license-list').boundingBox();
  const detail = await testId('license-detail').boundingBox();
  assert.ok(detail.y >= list.y + list.height - 1, 'the list stands above the detail pane when narrow');
  assert.ok(list.height <= 261, 'the narrow list is at most 260 px high');
  await shot(page, 'licenses-narrow');
  await page.setViewportSize({ width: 1280, height: 860 });

  // Export in browser mode is a download and reports success.
  await page.locator('.breadcrumb button').first().click();
  await testId('open-data').click();
  const download = page.waitForEvent('download');
  await testId('export-json').click();
  assert.match((await download).suggestedFilename(), /^wendmoor-backup-.*\.json$/);
  await testId('data-action-message').filter({ hasText: 'All data was exported.' }).waitFor();

  // The delete dialog: counts, the option ticked on every opening, Cancel, then deletion.
  await testId('delete-saved-data').click();
  const dialog = testId('delete-dialog');
  await dialog.waitFor();
  const data = realisticData('en').appData;
  assert.match(
    await dialog.textContent(),
    new RegExp(
      `Permanently delete ${counted(data.events.length, 'event')}, ${counted(data.projects.length, 'project')}, ${counted(data.priorities.length, 'priority', 'priorities')}`,
    ),
  );
  const option = dialog.getByLabel('Also clear local diagnostic records (recommended)');
  assert.equal(await option.isChecked(), true);
  await assertAccessible(page, 'delete dialog', { include: '[data-testid="delete-dialog"]' });
  await shot(page, 'delete-dialog');
  await option.uncheck();
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await dialog.waitFor({ state: 'detached' });
  await testId('delete-saved-data').click();
  assert.equal(await option.isChecked(), true, 'the option is ticked again');
  await testId('confirm-delete').click();
  await dialog.waitFor({ state: 'detached' });
  await testId('data-action-message').filter({ hasText: 'Saved data was permanently deleted.' }).waitFor();
  await page.getByRole('dialog', { name: /Make room for life first/ }).waitFor();
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), KEY), null, 'the document is gone');
  await shot(page, 'delete-welcome');

  assert.deepEqual(errors, [], 'no script or policy errors');
  assert.deepEqual(outside, [], 'no request beyond loopback and the routed download server');
  assert.ok(buildSettings.manifestOrigin.startsWith('https://'));
  console.log('browser settings test passed');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
