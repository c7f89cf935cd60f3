// The first-run guide in browser mode: the welcome on a fresh start, "Not now"
// staying away after a reload, the focus task done by pressing the highlighted
// button, Escape keeping a task in progress, and the invitation for a document
// of an earlier guide version.
import assert from 'node:assert/strict';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';

const KEY = 'wendmoor-complete-data';
const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
const shots = process.env.WENDMOOR_SHOTS;
const errors = [];

async function openPage(locale = 'en-US') {
  const context = await browser.newContext({ locale, viewport: { width: 1280, height: 860 } });
  // Nothing but the local server.
  await context.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(server.url);
  await page.getByTestId('save-state').filter({ hasText: /Saved locally|已保存到本地/ }).waitFor({ timeout: 30000 });
  return page;
}

const storedRun = (page) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null')?.data.guideState.runs['getting-started'], KEY);

async function box(locator) {
  const b = await locator.boundingBox();
  return { left: b.x, top: b.y, right: b.x + b.width, bottom: b.y + b.height };
}

try {
  // A fresh start shows the welcome; the first save stores a run not yet welcomed.
  {
    const page = await openPage();
    const welcome = page.getByRole('dialog', { name: /Make room for life first/ });
    await welcome.waitFor();
    const run = await waitFor(() => storedRun(page), { what: 'the first autosave' });
    assert.equal(run.welcomed, false);
    await assertAccessible(page, 'guide welcome, English', { include: '[data-testid="guide-welcome"]' });
    if (shots) await page.screenshot({ path: `${shots}/guide-welcome-en.png` });

    await welcome.getByRole('button', { name: 'Not now' }).click();
    await waitFor(async () => (await storedRun(page))?.exited === true, { what: '"Not now" in the stored run' });
    assert.equal((await storedRun(page)).welcomed, true);
    await page.reload();
    await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor();
    assert.equal(await page.getByTestId('guide-welcome').count(), 0);
    assert.equal(await page.getByTestId('guide-checklist').count(), 0);
    await page.context().close();
  }

  // The focus task: the checklist, the coach mark on the top bar's focus
  // button, and a press on that button completes the task.
  {
    const page = await openPage();
    await page.evaluate((key) => localStorage.removeItem(key), KEY);
    await page.reload();
    await page.getByRole('button', { name: 'Start the app guide' }).click();
    const checklist = page.getByRole('region', { name: 'Getting-started tasks' });
    await checklist.waitFor();
    assert.equal(await page.getByTestId('guide-summary').textContent(), '0 / 3 handled');
    await assertAccessible(page, 'guide checklist', { include: '[data-testid="guide-checklist"]' });
    if (shots) await page.screenshot({ path: `${shots}/guide-checklist-0.png` });

    await checklist.getByRole('button', { name: /Start your first focus session/ }).click();
    const card = page.getByTestId('guide-card');
    await card.waitFor();
    assert.equal(await checklist.count(), 0, 'the checklist hides while a coach mark shows');
    assert.match(await card.textContent(), /1 \/ 1/);
    const target = await box(page.locator('.top-bar [data-guide="start-focus"]'));
    const ring = await box(page.getByTestId('guide-ring'));
    for (const side of ['left', 'top', 'bottom']) {
      const expected = side === 'left' || side === 'top' ? target[side] - 7 : target[side] + 7;
      assert.ok(Math.abs(ring[side] - expected) <= 1, `the ring's ${side} sits 7 px outside the target`);
    }
    await assertAccessible(page, 'guide coach mark', { include: '[data-testid="guide-card"]' });
    if (shots) await page.screenshot({ path: `${shots}/guide-coach-focus.png` });

    // A press outside the hole is caught by the masks; the button itself works.
    await page.mouse.click(640, 500);
    assert.equal(await card.count(), 1);
    await page.locator('.top-bar [data-guide="start-focus"]').click();
    await page.getByTestId('guide-summary').filter({ hasText: '1 / 3 handled' }).waitFor();
    await waitFor(async () => (await storedRun(page))?.taskStatuses['focus-record'] === 'completed', {
      what: 'the completed focus task in the stored run',
    });

    // The life task: the add button, then the form in the editor, then a save.
    await page.getByRole('button', { name: /Make room for life/ }).click();
    await page.getByTestId('guide-card').filter({ hasText: '1 / 2' }).waitFor();
    await page.locator('[data-guide="add-life"]').click();
    const editor = page.getByRole('dialog', { name: 'Add life commitment' });
    await editor.waitFor();
    await page.getByTestId('guide-card').filter({ hasText: '2 / 2' }).waitFor();
    await waitFor(
      async () => {
        const form = await box(editor);
        const ring = await box(page.getByTestId('guide-ring'));
        return Math.abs(ring.left - (form.left - 7)) <= 1 && Math.abs(ring.top - Math.max(0, form.top - 7)) <= 1;
      },
      { what: 'the ring around the event editor' },
    );
    if (shots) await page.screenshot({ path: `${shots}/guide-coach-editor.png` });
    // The margin around the editor is not its backdrop: a press there keeps the draft.
    const form = await box(editor);
    await page.mouse.click(form.left - 3, (form.top + form.bottom) / 2);
    assert.equal(await editor.count(), 1, 'a press in the spotlight margin keeps the editor open');
    await editor.getByLabel('Name').fill('Evening walk');
    await editor.getByRole('button', { name: 'Save event' }).click();
    await page.getByTestId('guide-summary').filter({ hasText: '2 / 3 handled' }).waitFor();
    await waitFor(async () => (await storedRun(page))?.taskStatuses['life-commitment'] === 'completed', {
      what: 'the completed life task in the stored run',
    });

    // Escape during a task leaves the guide and keeps the task in progress.
    await page.getByRole('button', { name: /See the results of your time/ }).click();
    await page.getByTestId('guide-card').or(page.getByTestId('guide-locating')).first().waitFor();
    await page.keyboard.press('Escape');
    await waitFor(async () => (await storedRun(page))?.exited === true, { what: 'the exit in the stored run' });
    const run = await storedRun(page);
    assert.equal(run.taskStatuses['review-results'], 'in_progress');
    assert.equal(run.activeTaskId, undefined);
    assert.equal(await page.getByTestId('guide-card').count(), 0);
    assert.equal(await page.getByTestId('guide-checklist').count(), 0);
    await page.context().close();
  }

  // A document from a version with an earlier guide shows the invitation;
  // Dismiss keeps it away after a reload.
  {
    const page = await openPage();
    await page.evaluate((key) => {
      const envelope = JSON.parse(localStorage.getItem(key));
      envelope.data.guideState = {
        runs: { 'getting-started': { version: 1, welcomed: true, exited: true, taskStatuses: {} } },
        dismissedInvites: [],
      };
      localStorage.setItem(key, JSON.stringify(envelope));
    }, KEY);
    await page.reload();
    const invite = page.getByTestId('guide-invite');
    await invite.waitFor();
    await assertAccessible(page, 'guide invitation', { include: '[data-testid="guide-invite"]' });
    if (shots) await page.screenshot({ path: `${shots}/guide-invite.png` });
    await invite.getByRole('button', { name: 'Dismiss' }).click();
    await waitFor(
      () => page.evaluate((key) => JSON.parse(localStorage.getItem(key)).data.guideState.dismissedInvites.includes('getting-started:2'), KEY),
      { what: 'the dismissed invitation in local storage' },
    );
    await page.reload();
    await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor();
    assert.equal(await page.getByTestId('guide-invite').count(), 0);
    await page.context().close();
  }

  // The welcome in Chinese.
  {
    const page = await openPage('zh-CN');
    await page.evaluate((key) => localStorage.removeItem(key), KEY);
    await page.reload();
    await page.getByTestId('guide-welcome').waitFor();
    await assertAccessible(page, 'guide welcome, Chinese', { include: '[data-testid="guide-welcome"]' });
    if (shots) await page.screenshot({ path: `${shots}/guide-welcome-zh.png` });
    await page.context().close();
  }

  assert.deepEqual(errors, [], 'no script or policy errors');
  console.log('browser guide test passed');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
