// Planning by hand in browser mode, with the clock fixed at Wednesday 13 May
// 2026 09:30 in Berlin: dragging a block to another day and hour, stretching
// it, moving one occurrence of a weekly series, undo and redo from the
// keyboard, the notice after a deletion, the shortcuts sheet and the keys it
// lists, in both languages.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { completeData, envelope, NOW, TIME_ZONE } from '../lib/weekFixture.mjs';

const DOCUMENT_KEY = 'wendmoor-complete-data';
const WALK = '00000000-0000-4000-8000-000000000101';
const SWIM = '00000000-0000-4000-8000-000000000102';
const TEA = '00000000-0000-4000-8000-000000000103';

const events = () => [
  { id: WALK, date: '2026-05-12', start: '10:00', duration: 60, title: 'Walk', type: 'health', note: 'Along the river' },
  { id: SWIM, date: '2026-04-07', start: '18:00', duration: 60, title: 'Swim', type: 'health', note: '', recurrence: { frequency: 'weekly' } },
  { id: TEA, date: '2026-05-15', start: '16:00', duration: 30, title: 'Tea', type: 'rest', note: '' },
];

const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);

async function openWeek(data, { viewport = { width: 1280, height: 860 }, locale = 'en-US' } = {}) {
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
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(server.url);
  await page.getByTestId('week-grid').waitFor({ timeout: 30000 });
  return { page, context, errors };
}

const storedText = (page) => page.evaluate((key) => localStorage.getItem(key), DOCUMENT_KEY);
const storedAppData = async (page) => JSON.parse(await storedText(page)).data.appData;

async function savedWhen(page, check, what) {
  return waitFor(async () => {
    const appData = await storedAppData(page);
    return check(appData) ? appData : null;
  }, { what });
}

// Client position of a day column and a minute of the grid (range 08:00–21:00).
async function gridPoint(page, column, minute, offset = 0.5) {
  const box = await page.getByTestId('week-grid').boundingBox();
  return { x: box.x + (box.width * (column + offset)) / 7, y: box.y + ((minute - 480) / 780) * box.height };
}

const block = (page, id, date) => page.locator(`[data-block-source="${id}"]${date ? `[data-block-date="${date}"]` : ''}`);

async function center(locator) {
  await locator.scrollIntoViewIfNeeded();
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function drag(page, from, to, beforeUp) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 10 });
  if (beforeUp) await beforeUp();
  await page.mouse.up();
}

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

const others = (appData, id) => appData.events.filter((e) => e.id !== id);

try {
  await run('a block dragged from Tuesday 10:00 to Wednesday 14:30, stretched to 90 minutes, then undone twice', async () => {
    const { page, context, errors } = await openWeek(completeData({ events: events() }));
    const original = await storedAppData(page);
    const originalText = JSON.stringify(original);

    // Pressed half an hour into the block, released half an hour into the new slot.
    const from = await gridPoint(page, 1, 630);
    const to = await gridPoint(page, 2, 900);
    await drag(page, from, to, async () => {
      await page.getByTestId('block-ghost').filter({ hasText: '14:30 – 15:30' }).waitFor();
      await shot(page, 'planning-move-en-1280');
    });
    const moved = await savedWhen(page, (d) => d.events.some((e) => e.id === WALK && e.date === '2026-05-13'), 'the moved walk');
    assert.equal(moved.events.length, 3, 'a move adds nothing');
    assert.deepEqual(moved.events.find((e) => e.id === WALK), { ...original.events[0], date: '2026-05-13', start: '14:30' });
    assert.deepEqual(others(moved, WALK), others(original, WALK));
    assert.deepEqual({ ...moved, events: [] }, { ...original, events: [] });
    assert.equal(await page.getByRole('dialog').count(), 0, 'a drag opens no editor');

    const handle = block(page, WALK).locator('.block-resize');
    const handleAt = await center(handle);
    const end = await gridPoint(page, 2, 960);
    await drag(page, handleAt, { x: handleAt.x, y: end.y }, async () => {
      await page.getByTestId('block-ghost').filter({ hasText: '14:30 – 16:00' }).waitFor();
      await shot(page, 'planning-resize-en-1280');
    });
    const stretched = await savedWhen(page, (d) => d.events.find((e) => e.id === WALK).duration === 90, 'the stretched walk');
    assert.deepEqual(stretched.events.find((e) => e.id === WALK), { ...original.events[0], date: '2026-05-13', start: '14:30', duration: 90 });

    await page.keyboard.press('Control+z');
    await savedWhen(page, (d) => d.events.find((e) => e.id === WALK).duration === 60, 'the first undo');
    await page.keyboard.press('Control+z');
    await waitFor(async () => JSON.stringify(await storedAppData(page)) === originalText || null, { what: 'the original content' });
    await page.keyboard.press('Control+Shift+Z');
    await savedWhen(page, (d) => d.events.find((e) => e.id === WALK).date === '2026-05-13', 'the redo');
    await page.keyboard.press('Control+y');
    await savedWhen(page, (d) => d.events.find((e) => e.id === WALK).duration === 90, 'the second redo');
    assert.deepEqual(errors, []);
    await context.close();
  });

  await run('Escape during a block drag puts it back and opens nothing', async () => {
    const { page, context } = await openWeek(completeData({ events: events() }));
    const before = await storedText(page);
    const from = await gridPoint(page, 1, 630);
    const to = await gridPoint(page, 4, 720);
    await drag(page, from, to, async () => {
      await page.getByTestId('block-ghost').waitFor();
      await page.keyboard.press('Escape');
      await page.getByTestId('block-ghost').waitFor({ state: 'detached' });
    });
    assert.equal(await page.getByRole('dialog').count(), 0);
    assert.equal(await page.locator('[data-moving]').count(), 0);
    // The next change saves the whole document: the walk in it is where it was.
    await block(page, TEA).focus();
    await page.keyboard.press('Alt+ArrowDown');
    const saved = await savedWhen(page, (d) => d.events.find((e) => e.id === TEA).start === '16:15', 'the tea a quarter hour later');
    assert.deepEqual(saved.events.find((e) => e.id === WALK), JSON.parse(before).data.appData.events[0]);
    await context.close();
  });

  await run('a press without movement opens the editor, and a text field keeps its own undo', async () => {
    const { page, context } = await openWeek(completeData({ events: events() }));
    await block(page, WALK).click();
    const dialog = page.getByRole('dialog', { name: 'Edit event' });
    await dialog.waitFor();
    const name = dialog.getByLabel('Name');
    await name.fill('Walk home');
    await page.keyboard.press('Control+z');
    assert.equal(await page.getByRole('dialog').count(), 1);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal((await storedAppData(page)).events[0].title, 'Walk');
    await context.close();
  });

  await run('one occurrence of a weekly series moved with "This occurrence only", and the question cancelled', async () => {
    const { page, context } = await openWeek(completeData({ events: events() }));
    const original = await storedAppData(page);
    const from = await center(block(page, SWIM, '2026-05-12'));
    const to = await gridPoint(page, 3, 1110);
    await drag(page, from, { x: to.x, y: from.y });
    const question = page.getByRole('dialog', { name: 'Save recurring event' });
    await question.waitFor();
    await page.keyboard.press('Escape');
    await question.waitFor({ state: 'detached' });
    await block(page, SWIM, '2026-05-12').waitFor();
    assert.equal(JSON.stringify(await storedAppData(page)), JSON.stringify(original), 'cancelling changes nothing');

    await drag(page, await center(block(page, SWIM, '2026-05-12')), { x: to.x, y: from.y });
    await question.waitFor();
    await question.getByRole('button', { name: /This occurrence only/ }).click();
    const saved = await savedWhen(page, (d) => d.events.length === 4, 'the detached occurrence');
    assert.deepEqual(saved.events.find((e) => e.id === SWIM), { ...original.events[1], recurrence: { frequency: 'weekly', excludedDates: ['2026-05-12'] } });
    const detached = saved.events.find((e) => !original.events.some((o) => o.id === e.id));
    assert.deepEqual(
      { ...detached, id: 'x' },
      { id: 'x', date: '2026-05-14', start: '18:00', duration: 60, title: 'Swim', type: 'health', note: '', recurrenceSourceId: SWIM, recurrenceOriginalDate: '2026-05-12' },
    );
    await block(page, SWIM, '2026-05-14').waitFor();
    await page.keyboard.press('Control+z');
    await waitFor(async () => JSON.stringify(await storedAppData(page)) === JSON.stringify(original) || null, { what: 'the series as it was' });
    await context.close();
  });

  await run('Alt and the arrows move and stretch a focused block, and the move is announced', async () => {
    const { page, context } = await openWeek(completeData({ events: events() }));
    await block(page, WALK).focus();
    await page.keyboard.press('Alt+ArrowDown');
    await savedWhen(page, (d) => d.events[0].start === '10:15', 'a quarter hour later');
    await waitFor(async () => (await page.getByTestId('move-announcement').textContent()) === 'Moved to Tuesday 10:15–11:15' || null, {
      what: 'the announcement',
    });
    await page.keyboard.press('Alt+ArrowRight');
    await savedWhen(page, (d) => d.events[0].date === '2026-05-13', 'a day later');
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('data-block-date')), '2026-05-13', 'focus follows the block');
    await page.keyboard.press('Alt+Shift+ArrowDown');
    await savedWhen(page, (d) => d.events[0].duration === 75, 'a quarter hour longer');
    await page.keyboard.press('Alt+Shift+ArrowUp');
    await page.keyboard.press('Alt+Shift+ArrowUp');
    const last = await savedWhen(page, (d) => d.events[0].duration === 45, 'two quarter hours shorter');
    assert.deepEqual(last.events[0], { ...events()[0], date: '2026-05-13', start: '10:15', duration: 45 });
    await context.close();
  });

  await run('Alt+Right on Sunday moves the block into next week, which is then shown', async () => {
    const sunday = { ...events()[2], date: '2026-05-17' };
    const { page, context } = await openWeek(completeData({ events: [sunday] }));
    await block(page, TEA).focus();
    await page.keyboard.press('Alt+ArrowRight');
    await savedWhen(page, (d) => d.events[0].date === '2026-05-18', 'the tea on Monday');
    await waitFor(async () => (await page.getByTestId('week-range').textContent()) === 'May 18 — May 24' || null, { what: 'next week shown' });
    await waitFor(async () => (await page.evaluate(() => document.activeElement?.getAttribute('data-block-date'))) === '2026-05-18' || null, {
      what: 'focus on the moved block',
    });
    await context.close();
  });

  await run('dragging a group of overlapping events moves nothing', async () => {
    const pair = [events()[0], { ...events()[1], id: 'pair', recurrence: undefined, date: '2026-05-12', start: '10:30' }];
    const { page, context } = await openWeek(completeData({ events: [...pair, events()[2]] }));
    const group = page.getByRole('button', { name: /2 events/ });
    assert.equal(await group.getAttribute('data-block-source'), null);
    await drag(page, await center(group), await gridPoint(page, 4, 720));
    assert.equal(await page.getByTestId('block-ghost').count(), 0);
    // The next change saves the whole document, with the pair where it was.
    await block(page, TEA).focus();
    await page.keyboard.press('Alt+ArrowDown');
    const saved = await savedWhen(page, (d) => d.events[2].start === '16:15', 'the tea a quarter hour later');
    assert.deepEqual(saved.events.slice(0, 2), JSON.parse(JSON.stringify(pair)));
    await context.close();
  });

  for (const language of ['en', 'zh-CN']) {
    const english = language === 'en';
    await run(`the notice after a deletion undoes it (${language})`, async () => {
      const { page, context } = await openWeek(completeData({ events: events() }, language), { locale: english ? 'en-US' : 'zh-CN' });
      await block(page, WALK).click();
      await page.getByRole('dialog').getByRole('button', { name: english ? 'Delete' : '删除' }).click();
      const notice = page.getByTestId('undo-notice');
      await notice.waitFor();
      assert.equal((await notice.innerText()).replace(/\s+/g, ' ').trim(), english ? 'Deleted “Walk” · Undo' : '已删除“Walk” · 撤销');
      await savedWhen(page, (d) => d.events.length === 2, 'the deletion');
      await assertAccessible(page, `undo notice, ${language}`, { include: '.undo-notice-region' });
      await shot(page, `planning-undo-notice-${language}-1280`);
      await notice.getByRole('button').click();
      await savedWhen(page, (d) => d.events.length === 3 && d.events[0].id === WALK, 'the walk back in place');
      await notice.waitFor({ state: 'detached' });
      await context.close();
    });

    await run(`the shortcuts sheet lists the keys, and T, J and K drive the week (${language})`, async () => {
      const { page, context } = await openWeek(completeData({ events: events() }, language), { locale: english ? 'en-US' : 'zh-CN' });
      const range = page.getByTestId('week-range');
      const thisWeek = await range.textContent();
      await page.keyboard.press('Shift+?');
      const sheet = page.getByTestId('shortcut-sheet');
      await sheet.waitFor();
      assert.equal(await sheet.locator('dt').count(), 18);
      const text = await sheet.innerText();
      for (const label of english ? ['Previous week', 'Undo', 'Redo', 'Insights page'] : ['上一周', '撤销', '重做', '洞察页']) {
        assert.ok(text.includes(label), `the sheet lists ${label}`);
      }
      await assertAccessible(page, `shortcuts sheet, ${language}`, { include: '.shortcut-sheet' });
      await shot(page, `planning-shortcuts-${language}-1280`);
      await page.keyboard.press('Escape');
      await sheet.waitFor({ state: 'detached' });

      await page.keyboard.press('k');
      await waitFor(async () => (await range.textContent()) !== thisWeek || null, { what: 'the next week' });
      const nextWeek = await range.textContent();
      await page.keyboard.press('j');
      await page.keyboard.press('j');
      await waitFor(async () => ![thisWeek, nextWeek].includes(await range.textContent()) || null, { what: 'the previous week' });
      await page.keyboard.press('t');
      await waitFor(async () => (await range.textContent()) === thisWeek || null, { what: 'this week again' });

      // No shortcut while typing in a field.
      await page.keyboard.press('/');
      const field = page.getByRole('searchbox');
      await field.waitFor();
      await page.keyboard.type('tk');
      assert.equal(await field.inputValue(), 'tk');
      assert.equal(await range.textContent(), thisWeek);

      await page.locator('body').click({ position: { x: 5, y: 5 } });
      await page.keyboard.press('g');
      await page.keyboard.press('p');
      await page.getByTestId('page-calendar').waitFor({ state: 'detached' });
      await page.keyboard.press('Control+1');
      await page.getByTestId('page-calendar').waitFor();
      await context.close();
    });
  }

  // Screenshots at both window sizes, in both languages.
  if (process.env.WENDMOOR_SHOTS) {
    for (const [width, height] of [[1280, 860], [1180, 760]]) {
      for (const language of ['en', 'zh-CN']) {
        const english = language === 'en';
        const name = (what) => `planning-${what}-${language}-${width}`;
        const { page, context } = await openWeek(completeData({ events: events() }, language), {
          viewport: { width, height },
          locale: english ? 'en-US' : 'zh-CN',
        });
        const from = await gridPoint(page, 1, 630);
        const to = await gridPoint(page, 2, 900);
        await drag(page, from, to, () => shot(page, name('move')));
        const handleAt = await center(block(page, WALK).locator('.block-resize'));
        const end = await gridPoint(page, 2, 990);
        await drag(page, handleAt, { x: handleAt.x, y: end.y }, () => shot(page, name('resize')));
        await page.keyboard.press('Shift+?');
        await page.getByTestId('shortcut-sheet').waitFor();
        await shot(page, name('shortcuts'));
        await page.keyboard.press('Escape');
        await block(page, WALK).click();
        await page.getByRole('dialog').getByRole('button', { name: english ? 'Delete' : '删除' }).click();
        await page.getByTestId('undo-notice').waitFor();
        await shot(page, name('undo-notice'));
        await context.close();
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
console.log('planning browser tests passed');
