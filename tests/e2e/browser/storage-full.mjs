// Browser mode with local storage full: the save of a change fails as "full",
// the sidebar and the data settings say so and offer the export, leaving the
// page asks first, the document already stored stays as it was, and once
// there is room again the next change is saved.
import assert from 'node:assert/strict';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { dismissWelcome, startServer, startBrowser } from '../lib/browser.mjs';

const KEY = 'wendmoor-complete-data';
const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
try {
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 860 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(server.url);
  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 30000 });
  await dismissWelcome(page);
  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor();

  // Other keys of the origin take every character of room that is left.
  const fillers = await page.evaluate(() => {
    let count = 0;
    for (let size = 1 << 20; size >= 1; size = Math.floor(size / 4)) {
      for (;;) {
        try {
          localStorage.setItem(`filler-${count}`, 'x'.repeat(size));
          count += 1;
        } catch {
          break;
        }
      }
    }
    return count;
  });
  assert.ok(fillers > 0);
  const before = await page.evaluate((key) => localStorage.getItem(key), KEY);

  const rename = async (name) => {
    await page.getByTestId('profile-name').click();
    const field = page.getByRole('textbox', { name: 'Name', exact: true });
    await field.fill(name);
    await field.press('Enter');
  };
  await rename('Grace Brewster Hopper');
  await page.getByTestId('save-state').filter({ hasText: 'Browser storage full' }).waitFor({ timeout: 10000 });
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), KEY), before, 'the stored document is untouched');
  await page.getByTestId('profile-name').filter({ hasText: 'Grace Brewster Hopper' }).waitFor();

  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByText('Browser local storage · Storage full').waitFor();
  await page.getByTestId('open-data').click();
  const row = page.getByTestId('save-state-row');
  await row.getByText("The browser's storage for this page is full").waitFor();
  assert.match(await row.innerText(), /the desktop app has no such limit/);
  await row.getByRole('button', { name: 'Export JSON' }).waitFor();

  // Leaving asks first.
  let asked = false;
  page.once('dialog', async (dialog) => {
    asked = dialog.type() === 'beforeunload';
    await dialog.dismiss();
  });
  await page.close({ runBeforeUnload: true });
  await waitFor(() => asked, { what: 'the leave-page question' });
  assert.equal(page.isClosed(), false, 'the page stays when the question is dismissed');

  // Room again: the next change is saved, with the one before it.
  await page.evaluate((count) => {
    for (let i = 0; i < count; i += 1) localStorage.removeItem(`filler-${i}`);
  }, fillers);
  await page.getByRole('button', { name: 'This week', exact: true }).click();
  await rename('Grace Hopper');
  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 10000 });
  const saved = await page.evaluate((key) => JSON.parse(localStorage.getItem(key)), KEY);
  assert.equal(saved.data.appData.profileName, 'Grace Hopper');
  assert.deepEqual(errors, [], 'no script errors');
  console.log('browser storage-full test passed');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
