// The week as a new user meets it, in browser mode with the clock fixed at
// Wednesday 13 May 2026 09:30 in Berlin: typed work is not lost by a stray
// close, the scope question defaults to one occurrence, overlapping events
// side by side, the grid scrolled to now, search nearest the shown week, a
// short timer record renamed, the log-focus default, the priority placeholder,
// the month picker under the heading and a rail without sideways scrolling.
// WENDMOOR_SHOTS=<folder> keeps screenshots.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { completeData, envelope, NOW, realisticData, TIME_ZONE } from '../lib/weekFixture.mjs';

const DOCUMENT_KEY = 'wendmoor-complete-data';
const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);

async function openWeek(data, { viewport = { width: 1440, height: 900 }, locale = 'en-US' } = {}) {
  const context = await browser.newContext({ locale, timezoneId: TIME_ZONE, viewport });
  await context.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
  await context.addInitScript(
    ([key, text]) => {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, text);
    },
    [DOCUMENT_KEY, JSON.stringify(envelope(data))],
  );
  const page = await context.newPage();
  await page.clock.setFixedTime(new Date(NOW));
  await page.goto(server.url);
  await page.getByTestId('week-grid').waitFor({ timeout: 30000 });
  return { page, context };
}

const storedAppData = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)).data.appData, DOCUMENT_KEY);
const savedWhen = (page, check, what) =>
  waitFor(async () => {
    const appData = await storedAppData(page);
    return check(appData) ? appData : null;
  }, { what });

async function shot(page, name) {
  const folder = process.env.WENDMOOR_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: path.join(folder, `${name}.png`) });
}

async function run(name, body) {
  await body();
  console.log(`ok - ${name}`);
}

const question = (page) => page.getByRole('dialog', { name: 'Discard changes?' });
const FORMS = [
  { name: 'event editor', dialog: /Edit event/, open: (page) => page.getByRole('button', { name: /^Swim/ }).click() },
  { name: 'focus log form', dialog: 'Record focus', open: (page) => page.getByRole('button', { name: 'Log past focus' }).click() },
  { name: 'priority editor', dialog: 'The most important thing this week', open: (page) => page.getByRole('button', { name: 'Edit weekly priority' }).click() },
];
const CLOSERS = {
  Escape: (page) => page.keyboard.press('Escape'),
  backdrop: (page) => page.mouse.click(4, 450),
  'close button': (page, dialog) => dialog.getByRole('button', { name: 'Close' }).click(),
};

try {
  for (const form of FORMS) {
    await run(`the ${form.name} closes at once untouched and asks before dropping typed text`, async () => {
      const { page, context } = await openWeek(realisticData());
      const dialog = page.getByRole('dialog', { name: form.dialog });
      for (const [how, close] of Object.entries(CLOSERS)) {
        await form.open(page);
        await close(page, dialog);
        await dialog.waitFor({ state: 'detached' });
        assert.equal(await question(page).count(), 0, `${form.name}, untouched, ${how}`);
      }
      for (const [how, close] of Object.entries(CLOSERS)) {
        await form.open(page);
        const field = dialog.getByRole('textbox').first();
        await field.fill('Typed by hand');
        await close(page, dialog);
        await question(page).waitFor();
        await page.getByRole('button', { name: 'Keep editing' }).click();
        await question(page).waitFor({ state: 'detached' });
        assert.equal(await field.inputValue(), 'Typed by hand', `${form.name}, ${how}`);
        await close(page, dialog);
        if (how === 'Escape' && form.name === 'event editor') {
          await assertAccessible(page, 'the discard question, English', { include: '.discard-dialog' });
          await shot(page, 'discard-question-en-1440');
        }
        await page.getByRole('button', { name: 'Discard' }).click();
        await dialog.waitFor({ state: 'detached' });
      }
      assert.deepEqual((await storedAppData(page)).priorities.map((p) => p.title), ['Finish chapter three']);
      await context.close();
    });
  }

  await run('the scope question puts "This occurrence only" first and focused', async () => {
    const { page, context } = await openWeek(realisticData());
    await page.getByRole('button', { name: /^Swim/ }).click();
    await page.getByRole('dialog', { name: /Edit event/ }).getByLabel('Name').fill('Swim laps');
    await page.getByRole('button', { name: 'Save event' }).click();
    const scope = page.locator('.scope-dialog');
    await scope.waitFor();
    assert.match(await page.evaluate(() => document.activeElement.textContent), /^This occurrence only/);
    assert.deepEqual(await scope.locator('.scope-choice.primary span').allTextContents(), ['This occurrence only']);
    await page.keyboard.press('Enter');
    const saved = await savedWhen(page, (d) => d.events.some((e) => e.title === 'Swim laps'), 'the one renamed occurrence');
    assert.equal(saved.events.find((e) => e.title === 'Swim').recurrence.excludedDates.length, 1);
    await context.close();
  });

  await run('side by side draws three overlapping events as three separate blocks', async () => {
    const { page, context } = await openWeek(realisticData(), { viewport: { width: 1180, height: 760 } });
    await shot(page, 'busy-week-grouped-en-1180');
    await page.getByRole('button', { name: 'Display options' }).click();
    await assertAccessible(page, 'display options with the overlap choice', { include: '.display-options' });
    await page.getByRole('radio', { name: 'Side by side' }).click();
    await savedWhen(page, (d) => d.overlapLayout === 'sideBySide', 'the stored layout');
    await page.keyboard.press('Escape');
    const boxes = [];
    for (const title of ['Lunch with Mia', 'Call Mum', 'Pharmacy']) {
      const block = page.getByRole('button', { name: new RegExp(`^${title}`) });
      boxes.push(await block.boundingBox());
    }
    for (const [i, a] of boxes.entries()) {
      for (const b of boxes.slice(i + 1)) {
        const apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        assert.ok(apart, `boxes ${JSON.stringify(a)} and ${JSON.stringify(b)} overlap`);
      }
    }
    await page.getByRole('button', { name: /^Call Mum/ }).click();
    assert.equal(await page.getByRole('dialog', { name: /Edit event/ }).getByLabel('Name').inputValue(), 'Call Mum');
    await page.keyboard.press('Escape');
    await shot(page, 'busy-week-side-by-side-en-1180');
    await context.close();
  });

  await run('the grid opens scrolled so that the current time is in view', async () => {
    const data = realisticData();
    data.appData.calendarDisplay = { start: '00:00', end: '24:00' };
    const { page, context } = await openWeek(data, { viewport: { width: 1180, height: 760 } });
    const panel = await page.getByTestId('calendar-panel').boundingBox();
    const line = await page.getByTestId('now-line').boundingBox();
    assert.ok(line.y > panel.y && line.y < panel.y + panel.height, `now at ${line.y}, panel ${panel.y}–${panel.y + panel.height}`);
    await context.close();
  });

  await run('search lists the nearest matches first and a chosen one opens in its own week', async () => {
    const data = realisticData();
    data.appData.events.push(
      { id: 'dentist-late', date: '2026-07-02', start: '08:30', duration: 30, title: 'Dentist', type: 'health', note: '' },
      { id: 'dentist-soon', date: '2026-06-03', start: '08:30', duration: 30, title: 'Dentist check', type: 'health', note: '' },
      { id: 'dentist-past', date: '2026-02-03', start: '08:30', duration: 30, title: 'Dentist', type: 'health', note: '' },
    );
    const { page, context } = await openWeek(data);
    await page.getByRole('button', { name: 'Search' }).click();
    assert.equal(await page.getByRole('searchbox').getAttribute('placeholder'), 'Search event titles');
    await page.getByRole('searchbox').fill('dentist');
    const rows = page.locator('.search-results li');
    await rows.first().waitFor();
    assert.deepEqual(await rows.allInnerTexts().then((all) => all.map((t) => t.replace(/\s+/g, ' ').trim())), [
      'Dentist check Wed, Jun 3, 2026 · 08:30',
      'Dentist Thu, Jul 2, 2026 · 08:30',
      'Dentist Tue, Feb 3, 2026 · 08:30',
    ]);
    await assertAccessible(page, 'search results', { include: '.search' });
    await rows.nth(1).getByRole('button').click();
    await page.getByRole('dialog', { name: /Edit event/ }).waitFor();
    assert.match(await page.locator('.week-page').innerText(), /Jun 29/);
    await context.close();
  });

  await run('a 2-minute timer record is renamed and saved', async () => {
    const record = { id: 'timed', date: '2026-05-13', start: '08:10', duration: 2, title: 'Focus', type: 'focus', note: 'Timer' };
    const { page, context } = await openWeek(completeData({ events: [record] }));
    await page.getByRole('button', { name: /^Focus/ }).first().click();
    const dialog = page.getByRole('dialog', { name: /Edit event/ });
    await dialog.getByLabel('Name').fill('Outline the talk');
    assert.equal(await dialog.getByTestId('save-blocked').count(), 0);
    await dialog.getByRole('button', { name: 'Save event' }).click();
    const saved = await savedWhen(page, (d) => d.events[0]?.title === 'Outline the talk', 'the renamed record');
    assert.deepEqual(saved.events, [{ ...record, title: 'Outline the talk' }]);
    await context.close();
  });

  await run('logging past focus proposes the 45 minutes that end now, with no overlap notice', async () => {
    const { page, context } = await openWeek(completeData());
    await page.getByRole('button', { name: 'Log past focus' }).click();
    const form = page.getByRole('dialog', { name: 'Record focus' });
    const values = await form.locator('select').evaluateAll((all) => all.map((s) => s.value));
    assert.deepEqual(values.slice(0, 2).map(Number), [8, 45]);
    assert.equal(await form.locator('.form-notice').count(), 0);
    await context.close();
  });

  await run('the weekly priority editor shows the default as a placeholder', async () => {
    const { page, context } = await openWeek(completeData());
    await page.getByRole('button', { name: 'Edit weekly priority' }).click();
    const field = page.getByRole('dialog', { name: 'The most important thing this week' }).getByRole('textbox');
    assert.equal(await field.inputValue(), '');
    assert.equal(await field.getAttribute('placeholder'), 'Choose the most important thing this week');
    await context.close();
  });

  await run('the week heading opens a month picker that jumps weeks by keyboard alone', async () => {
    const { page, context } = await openWeek(realisticData());
    const heading = page.getByRole('button', { name: 'May 11 — May 17, Choose a week' });
    await heading.focus();
    await page.keyboard.press('Enter');
    const picker = page.getByRole('dialog', { name: 'Choose a week' });
    await picker.waitFor();
    await assertAccessible(page, 'the week picker', { include: '[data-testid="week-picker"]' });
    await shot(page, 'week-picker-en');
    // Focus starts on the shown day; three weeks down is Wednesday 3 June.
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await picker.waitFor({ state: 'detached' });
    await page.getByTestId('week-range').filter({ hasText: 'Jun 1 — Jun 7' }).waitFor();
    // Escape leaves the shown week alone.
    await page.getByRole('button', { name: 'Jun 1 — Jun 7, Choose a week' }).click();
    await picker.waitFor();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Escape');
    await picker.waitFor({ state: 'detached' });
    assert.equal(await page.getByTestId('week-range').textContent(), 'Jun 1 — Jun 7');
    await context.close();
  });

  await run('the week picker speaks Chinese and starts its weeks on Monday (zh-CN)', async () => {
    const data = realisticData();
    data.languagePreference = 'zh-CN';
    const { page, context } = await openWeek(data, { locale: 'zh-CN' });
    await page.getByRole('button', { name: '5月11日 — 5月17日, 选择一周' }).click();
    const picker = page.getByRole('dialog', { name: '选择一周' });
    await picker.waitFor();
    assert.equal(await picker.getByRole('heading').textContent(), '2026年5月');
    assert.deepEqual(await picker.locator('thead th').allTextContents(), ['一', '二', '三', '四', '五', '六', '日']);
    await assertAccessible(page, 'the week picker, Chinese', { include: '[data-testid="week-picker"]' });
    await shot(page, 'week-picker-zh-CN');
    await picker.getByRole('button', { name: '下个月' }).click();
    await picker.getByText('10', { exact: true }).click();
    await page.getByTestId('week-range').filter({ hasText: '6月8日 — 6月14日' }).waitFor();
    await context.close();
  });

  const big = realisticData();
  big.appData.events.push({ id: 'huge', date: '2026-05-11', start: '00:00', duration: 6_000_000, title: 'Long haul', type: 'focus', note: '' });
  big.appData.priorities[0].title = 'Finish chapter three and send the whole manuscript to the editor before the holidays begin';
  for (const [width, height] of [[1180, 760], [1440, 900]]) {
    for (const language of ['en', 'zh-CN']) {
      await run(`the rail does not scroll sideways at ${width}×${height} (${language})`, async () => {
        const data = structuredClone(big);
        data.languagePreference = language;
        const { page, context } = await openWeek(data, { viewport: { width, height }, locale: language === 'en' ? 'en-US' : 'zh-CN' });
        const overflowing = await page.locator('.week-rail, .week-rail *').evaluateAll((all) =>
          all.filter((el) => el.scrollWidth > el.clientWidth + 1 && getComputedStyle(el).overflowX !== 'visible').map((el) => el.className),
        );
        assert.deepEqual(overflowing, []);
        const rail = await page.locator('.week-rail').evaluate((el) => [el.scrollWidth, el.clientWidth]);
        assert.ok(rail[0] <= rail[1], `rail ${rail}`);
        await shot(page, `rail-${language}-${width}`);
        await context.close();
      });
    }
  }
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
console.log('busy week browser tests passed');
