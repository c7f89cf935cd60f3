// Focus in browser mode with the driver's clock: a timer started from the top
// bar passes 59:59 to 1:00:00, ends into the confirmation, which opens again
// by itself after a reload and saves one focus record; the week's priority
// shows the focus of its project; the projects page lists its cards.
import assert from 'node:assert/strict';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { NOW, PROJECT_ID, TIME_ZONE, completeData, envelope, weekEvents } from '../lib/weekFixture.mjs';

const KEY = 'wendmoor-complete-data';
const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
const shots = process.env.WENDMOOR_SHOTS;
const errors = [];

const project = (n, name, fields = {}) => ({
  id: `00000000-0000-4000-8000-00000000091${n}`,
  name,
  description: '',
  color: '#718c9e',
  archived: false,
  createdAt: '2026-03-01T09:00:00.000Z',
  ...fields,
});
const projects = [
  { id: PROJECT_ID, name: 'Book draft', description: 'Finish the first draft', color: '#6f8d73', archived: false, createdAt: '2026-03-01T09:00:00.000Z' },
  project(1, 'Garden', { description: 'Beds ready before June', color: '#bd8d73' }),
  project(2, 'Piano', { color: '#aa8dba' }),
  project(3, 'Taxes', { color: 'not-a-colour' }),
  project(4, 'Old blog', { archived: true, color: '#c0a45e' }),
];
const data = completeData({
  events: weekEvents(),
  projects,
  priorities: [{ weekStart: '2026-05-11', title: 'Finish chapter three', completed: true, projectId: PROJECT_ID }],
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
  await page.clock.install({ time: new Date(NOW) });
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(server.url);
  await page.getByTestId('save-state').filter({ hasText: 'Saved locally' }).waitFor({ timeout: 30000 });

  // The priority card: ticked, linked to a project with two focus records this week.
  const card = page.getByTestId('priority-card');
  assert.equal(await card.getByTestId('priority-figures').textContent(), '2 sessions · 3 hr 30 min');
  assert.equal(await card.getByRole('button', { name: 'Mark weekly priority incomplete' }).getAttribute('aria-pressed'), 'true');

  // Start from the top bar: the running look, no dialog.
  const topBar = page.locator('.top-bar [data-guide="start-focus"]');
  await topBar.click();
  await waitFor(async () => (await topBar.getAttribute('data-status')) === 'running', { what: 'the running look' });
  assert.equal(await page.getByTestId('focus-timer').count(), 0);
  await page.clock.runFor(59 * 60_000 + 59_000);
  await waitFor(async () => (await topBar.textContent()).includes('59:59'), { what: '59:59 on the button' });
  await page.clock.runFor(1_000);
  await waitFor(async () => (await topBar.textContent()).includes('1:00:00'), { what: '1:00:00 on the button' });
  if (shots) await page.screenshot({ path: `${shots}/focus-week-rail-running-en.png` });
  await assertAccessible(page, 'week page with a running timer');

  // End it: the confirmation; a reload opens it again by itself.
  await topBar.click();
  await page.getByTestId('focus-timer').getByRole('button', { name: 'End focus' }).click();
  await page.getByTestId('focus-confirmation').waitFor();
  await waitFor(async () => (await stored(page))?.focusSession?.status === 'pending', { what: 'the pending session saved' });
  await page.reload();
  const confirmation = page.getByTestId('focus-confirmation');
  await confirmation.waitFor({ timeout: 30000 });
  await assertAccessible(page, 'focus confirmation', { include: '[data-testid="focus-confirmation"]' });

  // An end before the start cannot be saved.
  await confirmation.getByRole('button', { name: 'Adjust time' }).click();
  await confirmation.getByLabel('Ended').fill('2026-05-13T08:00');
  await confirmation.getByText('The end time must be later than the start time.').waitFor();
  assert.equal(await confirmation.getByRole('button', { name: 'Save focus record' }).isDisabled(), true);
  if (shots) await page.screenshot({ path: `${shots}/focus-confirmation-invalid-en.png` });
  await confirmation.getByLabel('Ended').fill('2026-05-13T10:30');
  await confirmation.getByRole('button', { name: 'Save focus record' }).click();
  await waitFor(async () => (await stored(page))?.focusSession === undefined, { what: 'the session gone from the document' });
  const saved = (await stored(page)).events.filter((e) => e.type === 'focus' && e.date === '2026-05-13');
  assert.equal(saved.length, 1);
  assert.equal(saved[0].note, '60 minutes of deep focus');
  assert.equal(saved[0].start, '09:30');
  assert.equal(saved[0].projectId, PROJECT_ID);
  assert.equal(await card.getByTestId('priority-figures').textContent(), '3 sessions · 4 hr 30 min');

  // The projects page.
  await page.getByRole('navigation').getByRole('button', { name: 'My projects' }).click();
  await page.getByTestId('project-card').first().waitFor();
  assert.equal(await page.getByTestId('project-card').count(), 4);
  await assertAccessible(page, 'projects page');
  if (shots) await page.screenshot({ path: `${shots}/projects-en.png` });

  await context.close();
  assert.deepEqual(errors, [], 'no script or policy errors');
  console.log('browser focus test passed');
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
