// Life first in browser mode with the driver's clock: a timer started at
// 14:20 before a 15:00 walk shows the coming rest, brings the notice at
// 15:00, and "Stop at 15:00" confirms 14:20–15:00; two past blocks marked
// kept and one missed make the life kept card say 2 of 3.
import assert from 'node:assert/strict';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { TIME_ZONE, completeData, envelope } from '../lib/weekFixture.mjs';

const KEY = 'wendmoor-complete-data';
const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
const shots = process.env.WENDMOOR_SHOTS;
const errors = [];

const block = (n, title, start, type, duration = 45) => ({
  id: `00000000-0000-4000-8000-00000000070${n}`,
  date: '2026-05-13',
  start,
  duration,
  title,
  type,
  note: '',
});
const data = completeData({
  events: [
    block(1, 'Breakfast', '08:15', 'life'),
    block(2, 'Gym', '10:00', 'health'),
    block(3, 'Lunch', '12:30', 'life'),
    block(4, 'Walk', '15:00', 'rest', 60),
  ],
});
const stored = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null')?.data.appData, KEY);

try {
  const context = await browser.newContext({ locale: 'en-US', timezoneId: TIME_ZONE, viewport: { width: 1400, height: 900 } });
  await context.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
  await context.addInitScript(
    ([key, value]) => {
      if (sessionStorage.getItem('seeded') === null) {
        localStorage.setItem(key, value);
        sessionStorage.setItem('seeded', '1');
      }
    },
    [KEY, JSON.stringify(envelope(data))],
  );
  const page = await context.newPage();
  await page.clock.install({ time: new Date('2026-05-13T14:20:00+02:00') });
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(server.url);
  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 30000 });

  // Start at 14:20: the focus card names the coming rest.
  const topBar = page.locator('.top-bar [data-guide="start-focus"]');
  await topBar.click();
  await waitFor(async () => (await topBar.getAttribute('data-status')) === 'running', { what: 'the running timer' });
  await page.getByTestId('focus-boundary').filter({ hasText: 'Rest at 15:00' }).waitFor();
  assert.equal(await page.getByTestId('boundary-notice').count(), 0);

  // 15:00: the notice over the frame.
  await page.clock.runFor(40 * 60_000 + 5_000);
  const notice = page.getByTestId('boundary-notice');
  await notice.waitFor();
  assert.equal((await notice.locator('p').textContent()).trim(), 'Walk starts now · Stop focus at 15:00');
  await assertAccessible(page, 'the boundary notice', { include: '[data-testid="boundary-notice"]' });
  if (shots) await page.screenshot({ path: `${shots}/life-boundary-notice-en.png` });

  // A click a little later still ends the focus where the walk began.
  await page.clock.runFor(2 * 60_000);
  await notice.getByRole('button', { name: 'Stop at 15:00' }).click();
  const confirmation = page.getByTestId('focus-confirmation');
  await confirmation.waitFor();
  const shown = await confirmation.textContent();
  assert.ok(shown.includes('Started' + 'May 13, 2026, 14:20') && shown.includes('Ended' + 'May 13, 2026, 15:00'), `the confirmation shows 14:20–15:00: ${shown}`);
  const boundary = new Date('2026-05-13T15:00:00+02:00').toISOString();
  await waitFor(async () => (await stored(page)).focusSession?.endedAt === boundary, { what: 'the session ended at 15:00' });
  await confirmation.getByRole('button', { name: 'Save focus record' }).click();
  await waitFor(async () => (await stored(page)).events.some((e) => e.type === 'focus'), { what: 'the focus record' });
  const record = (await stored(page)).events.find((e) => e.type === 'focus');
  assert.deepEqual([record.start, record.duration], ['14:20', 40]);

  // Marks: Breakfast and Gym kept, Lunch missed; the walk has not ended yet.
  // The check is the control right after its block.
  const mark = (title) => page.locator('.event-block', { hasText: title }).locator('xpath=following-sibling::button[1][@data-testid="outcome-control"]');
  assert.equal(await mark('Walk').count(), 0);
  await mark('Breakfast').click();
  await mark('Gym').click();
  await mark('Lunch').click();
  await mark('Lunch').click();
  await waitFor(async () => (await mark('Lunch').getAttribute('aria-label')) === 'Kept or missed: Missed. Change the mark', { what: 'Lunch missed' });
  await waitFor(async () => (await mark('Gym').getAttribute('aria-label')) === 'Kept or missed: Kept. Change the mark', { what: 'Gym kept' });
  await waitFor(async () => ((await stored(page)).outcomes ?? []).length === 3, { what: 'three stored marks' });
  const outcomes = Object.fromEntries((await stored(page)).outcomes.map((o) => [o.eventId.slice(-1), o.outcome]));
  assert.deepEqual(outcomes, { 1: 'kept', 2: 'kept', 3: 'missed' });
  await assertAccessible(page, 'week page with marked blocks');
  if (shots) await page.screenshot({ path: `${shots}/life-marked-blocks-en.png` });

  // Insights: 2 of 3.
  await page.getByRole('navigation').getByRole('button', { name: 'Insights' }).click();
  const card = page.getByTestId('life-kept-card');
  await card.waitFor({ timeout: 30000 });
  assert.equal((await card.getByTestId('life-kept-marked').textContent()).trim(), '2 2 of 3 marked kept');
  await card.getByRole('button', { name: 'Show the occurrences' }).click();
  assert.equal(await card.getByTestId('life-kept-list').locator('li').count(), 3);
  await assertAccessible(page, 'the life kept card', { include: '[data-testid="life-kept-card"]' });
  if (shots) await page.screenshot({ path: `${shots}/life-kept-card-en.png`, fullPage: true });

  // The settings group.
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByTestId('life-boundary-select').selectOption('stop');
  await waitFor(async () => (await stored(page)).lifeSettings?.atBoundary === 'stop', { what: 'the stored setting' });
  await assertAccessible(page, 'settings with focus and reminders');

  await context.close();
  assert.deepEqual(errors, [], 'no script or policy errors');
  console.log('browser life-first test passed');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
