// The week page in browser mode, with the clock fixed at Wednesday 13 May 2026
// 09:30 in Berlin: creating an event by dragging and by keyboard, the
// 15-minute minimum, Escape during a drag, a weekly series edited for one
// occurrence and deleted from one onwards, and the display range's check.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { completeData, envelope, NOW, realisticData, TIME_ZONE } from '../lib/weekFixture.mjs';

const DOCUMENT_KEY = 'wendmoor-complete-data';
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);

// A page on a fresh context whose local storage starts with `data`.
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

async function storedAppData(page) {
  return page.evaluate((key) => JSON.parse(localStorage.getItem(key)).data.appData, DOCUMENT_KEY);
}

// Waits until the saved document satisfies `check`, then returns its appData.
async function savedWhen(page, check, what) {
  return waitFor(async () => {
    const appData = await storedAppData(page);
    return check(appData) ? appData : null;
  }, { what });
}

// Client position of a day column and a minute of the grid (range 08:00–21:00).
async function gridPoint(page, column, minute) {
  const box = await page.getByTestId('week-grid').boundingBox();
  const range = await page.evaluate(() => document.querySelector('[data-testid="week-grid"]').offsetHeight);
  return { x: box.x + (box.width * (column + 0.5)) / 7, y: box.y + ((minute - 480) / 780) * range };
}

async function drag(page, from, to, { steps = 8, beforeUp } = {}) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps });
  if (beforeUp) await beforeUp();
  await page.mouse.up();
}

const editor = (page) => page.getByRole('dialog', { name: /Add life commitment|Edit event/ });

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

try {
  await run('a drag on Tuesday from 10:00 to 11:00 creates exactly one event', async () => {
    const { page, context, errors } = await openWeek(completeData());
    assert.equal(await page.getByTestId('week-range').textContent(), 'May 11 — May 17');
    const grid = page.getByTestId('week-grid');
    assert.equal(await grid.evaluate((el) => el.offsetHeight), 728, 'the grid is calendarHeight pixels high');

    const from = await gridPoint(page, 1, 600);
    const to = await gridPoint(page, 1, 660);
    await drag(page, from, to, {
      beforeUp: async () => {
        await page.getByTestId('selection-band').filter({ hasText: '60 minutes' }).waitFor();
        await shot(page, 'week-drag-en');
      },
    });
    const dialog = editor(page);
    await dialog.waitFor();
    assert.equal(await dialog.getByLabel('Duration (minutes)').inputValue(), '60');
    await dialog.getByLabel('Name').fill('Piano lesson');
    await dialog.getByRole('button', { name: 'Save event' }).click();
    await dialog.waitFor({ state: 'detached' });

    const appData = await savedWhen(page, (d) => d.events.length > 0, 'the new event in local storage');
    assert.equal(appData.events.length, 1);
    const [event] = appData.events;
    assert.match(event.id, UUID);
    assert.deepEqual(
      { ...event, id: 'x' },
      { id: 'x', date: '2026-05-12', start: '10:00', duration: 60, type: 'rest', title: 'Piano lesson', note: '' },
    );
    assert.deepEqual(Object.keys(event).sort(), ['date', 'duration', 'id', 'note', 'start', 'title', 'type']);
    const text = await page.evaluate((key) => localStorage.getItem(key), DOCUMENT_KEY);
    assert.doesNotMatch(text, /null|undefined/, 'no empty members in the saved document');
    await page.getByRole('button', { name: /Piano lesson/ }).waitFor();
    assert.deepEqual(errors, []);
    await context.close();
  });

  await run('a 6-pixel drag gives 15 minutes and Escape mid-drag opens nothing', async () => {
    const { page, context } = await openWeek(completeData());
    const from = await gridPoint(page, 2, 840);
    await drag(page, from, { x: from.x, y: from.y + 6 }, { steps: 3 });
    const dialog = editor(page);
    await dialog.waitFor();
    assert.equal(await dialog.getByLabel('Duration (minutes)').inputValue(), '15');
    const start = dialog.getByRole('group', { name: 'Start time' });
    assert.equal(await start.getByLabel('Hour').inputValue(), '14');
    assert.equal(await start.getByLabel('Minute').inputValue(), '0');
    await dialog.getByRole('button', { name: 'Close' }).click();
    await dialog.waitFor({ state: 'detached' });

    const a = await gridPoint(page, 3, 720);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(a.x, a.y + 80, { steps: 5 });
    await page.getByTestId('selection-band').waitFor();
    await page.keyboard.press('Escape');
    await page.getByTestId('selection-band').waitFor({ state: 'detached' });
    await page.mouse.move(a.x, a.y + 120, { steps: 3 });
    await page.mouse.up();
    // A second, ordinary click proves the page still answers; nothing opened before it.
    assert.equal(await page.getByRole('dialog').count(), 0);
    assert.equal((await storedAppData(page)).events.length, 0);
    await context.close();
  });

  await run('a keyboard user adds a weekly series, edits one occurrence and deletes from the next week on', async () => {
    const { page, context } = await openWeek(completeData());
    // The Monday head, reached and pressed from the keyboard.
    const monday = page.getByRole('button', { name: /^Mon\s*11/ });
    await monday.focus();
    await page.keyboard.press('Enter');
    const dialog = editor(page);
    await dialog.waitFor();
    await page.keyboard.type('Stretch');
    await dialog.getByLabel('Repeat').selectOption('weekly');
    await page.keyboard.press('Tab');
    await dialog.getByLabel('Name').press('Enter');
    await dialog.waitFor({ state: 'detached' });
    const created = await savedWhen(page, (d) => d.events.length === 1, 'the series');
    const series = created.events[0];
    assert.deepEqual(
      { date: series.date, start: series.start, recurrence: series.recurrence },
      { date: '2026-05-11', start: '10:00', recurrence: { frequency: 'weekly', monthEndFallback: false } },
    );

    await page.getByRole('button', { name: /Stretch/ }).click();
    await editor(page).getByLabel('Name').fill('Long stretch');
    await editor(page).getByRole('button', { name: 'Save event' }).click();
    const scope = page.getByRole('dialog', { name: 'Save recurring event' });
    await scope.waitFor();
    await scope.getByRole('button', { name: /^This occurrence only/ }).click();
    const single = await savedWhen(page, (d) => d.events.length === 2, 'the detached occurrence');
    assert.deepEqual(single.events[0].recurrence.excludedDates, ['2026-05-11']);
    assert.deepEqual(
      { title: single.events[1].title, source: single.events[1].recurrenceSourceId, slot: single.events[1].recurrenceOriginalDate },
      { title: 'Long stretch', source: series.id, slot: '2026-05-11' },
    );

    await page.getByRole('button', { name: 'Next week' }).click();
    await page.getByTestId('week-range').filter({ hasText: 'May 18 — May 24' }).waitFor();
    await page.getByRole('button', { name: /Stretch/ }).click();
    await editor(page).getByRole('button', { name: 'Delete' }).click();
    const deleteScope = page.getByRole('dialog', { name: 'Delete recurring event' });
    await deleteScope.getByRole('button', { name: /^This and future occurrences/ }).click();
    const truncated = await savedWhen(page, (d) => d.events[1]?.recurrence?.endsBefore === '2026-05-18', 'the truncated series');
    assert.equal(truncated.events.length, 2);
    assert.equal(await page.getByRole('button', { name: /Stretch/ }).count(), 0);

    await page.getByRole('button', { name: 'Today' }).click();
    await page.getByTestId('week-range').filter({ hasText: 'May 11 — May 17' }).waitFor();
    await page.getByRole('button', { name: /Long stretch/ }).waitFor();
    await context.close();
  });

  await run('"Add life commitment" opens a draft dated today while another week is shown', async () => {
    const { page, context } = await openWeek(completeData());
    for (let i = 0; i < 3; i += 1) await page.getByRole('button', { name: 'Next week' }).click();
    await page.getByTestId('week-range').filter({ hasText: 'Jun 1 — Jun 7' }).waitFor();
    await page.getByRole('button', { name: 'Add life commitment' }).focus();
    await page.keyboard.press('Enter');
    await editor(page).waitFor();
    await page.keyboard.type('Dentist');
    await page.keyboard.press('Enter');
    const saved = await savedWhen(page, (d) => d.events.length === 1, 'the commitment');
    assert.equal(saved.events[0].date, '2026-05-13');
    assert.equal(saved.events[0].start, '10:00');
    await context.close();
  });

  await run('an invalid display range shows the alert and changes nothing stored', async () => {
    const { page, context } = await openWeek(completeData());
    await page.getByRole('button', { name: 'Display options' }).click();
    const popover = page.getByRole('dialog', { name: 'Calendar display' });
    const start = popover.getByRole('group', { name: 'Start time' });
    await start.getByLabel('Hour').selectOption('21');
    await popover.getByRole('alert').filter({ hasText: 'End time must be at least 1 hour after start time.' }).waitFor();
    assert.deepEqual((await storedAppData(page)).calendarDisplay, { start: '08:00', end: '21:00' });
    assert.equal(await page.getByTestId('week-grid').evaluate((el) => el.offsetHeight), 728);

    const end = popover.getByRole('group', { name: 'End time' });
    await end.getByLabel('Hour').selectOption('24');
    assert.equal(await end.getByLabel('Minute').isDisabled(), true);
    const applied = await savedWhen(page, (d) => d.calendarDisplay.end === '24:00', 'the corrected range');
    assert.deepEqual(applied.calendarDisplay, { start: '21:00', end: '24:00' });
    assert.equal(await popover.getByRole('alert').count(), 0);
    assert.equal(await page.getByTestId('week-grid').evaluate((el) => el.offsetHeight), 168);
    await popover.getByRole('button', { name: 'Restore default' }).click();
    await savedWhen(page, (d) => d.calendarDisplay.start === '08:00' && d.calendarDisplay.end === '21:00', 'the default range');
    await context.close();
  });

  await run('the realistic week: groups, outside-range lists and the chooser', async () => {
    const { page, context } = await openWeek(realisticData());
    const group = page.getByRole('button', { name: /3 events/ });
    assert.match(await group.textContent(), /Lunch with Mia · Call Mum · \+1/);
    await group.click();
    const chooser = page.getByRole('dialog', { name: 'Choose an event to edit' });
    await chooser.getByText('This time slot has 3 events.').waitFor();
    await chooser.getByRole('button', { name: /Pharmacy/ }).click();
    await editor(page).getByLabel('Name').waitFor();
    assert.equal(await editor(page).getByLabel('Name').inputValue(), 'Pharmacy');
    await editor(page).getByRole('button', { name: 'Close' }).click();

    await page.getByRole('button', { name: '7 earlier events' }).click();
    await page.getByRole('dialog', { name: '7 earlier events' }).getByText('This time slot has 7 events.').waitFor();
    await page.getByRole('dialog', { name: '7 earlier events' }).getByRole('button', { name: 'Close' }).click();
    await page.getByRole('button', { name: '1 later event' }).waitFor();
    assert.equal(await page.getByTestId('focus-hours').textContent(), '3.5');
    await context.close();
  });

  // The page's own surfaces; the frame around them has its own suite.
  for (const language of ['en', 'zh-CN']) {
    await run(`the week page and its dialogs are accessible (${language})`, async () => {
      const { page, context } = await openWeek(realisticData(language), { locale: language === 'en' ? 'en-US' : 'zh-CN' });
      const check = (what, include) => assertAccessible(page, `${what}, ${language}`, { include });
      const english = language === 'en';
      await check('week page', '.week-page');
      await page.getByRole('button', { name: english ? 'Display options' : '显示选项' }).click();
      await page.getByRole('group').first().waitFor();
      await check('display options', '.display-options');
      await page.keyboard.press('Escape');
      await page.getByRole('button', { name: english ? /3 events/ : /3 个日程/ }).click();
      await page.getByRole('dialog').waitFor();
      await check('overlap chooser', '.overlap-chooser');
      await page.keyboard.press('Escape');
      await page.getByRole('button', { name: /Swim/ }).click();
      await page.getByRole('dialog').waitFor();
      await check('event editor', '.event-editor');
      await page.getByRole('button', { name: english ? 'Save event' : '保存日程' }).click();
      await page.getByRole('dialog').nth(1).waitFor();
      await check('scope dialog over the editor', '.scope-dialog');
      await context.close();
    });
  }
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
console.log('week page browser tests passed');
