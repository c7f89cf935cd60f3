// The frame in browser mode, in English and Chinese, under the accessibility
// guard: each page, the profile dialog, the search with and without results,
// storage recovery, the incident notice and the fatal screen.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { makeProfile } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { envelope, realisticData, NOW, TIME_ZONE } from '../lib/weekFixture.mjs';

const DOCUMENT_KEY = 'wendmoor-complete-data';
const LANGUAGES = [
  { locale: 'en-US', preference: 'en' },
  { locale: 'zh-CN', preference: 'zh-CN' },
];

const profile = makeProfile();
const server = await startServer(profile);
const browser = await startBrowser(profile);
const shots = process.env.WENDMOOR_SHOTS;
if (shots) mkdirSync(shots, { recursive: true });

async function shot(page, name) {
  if (shots) await page.screenshot({ path: `${shots}/${name}.png` });
}

// A page whose local storage holds `stored` (a string) before the interface starts.
async function openPage({ locale, stored, viewport = { width: 1280, height: 860 }, host }) {
  const context = await browser.newContext({ locale, timezoneId: TIME_ZONE, viewport });
  await context.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => route.abort());
  const page = await context.newPage();
  await page.clock.setFixedTime(new Date(NOW));
  if (stored !== undefined) {
    await page.addInitScript(
      ([key, value]) => {
        if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
      },
      [DOCUMENT_KEY, stored],
    );
  }
  if (host) await page.addInitScript(host.script, host.arg);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(server.url);
  return { context, page, errors };
}

async function run(name, body) {
  await body();
  console.log(`ok - ${name}`);
}

const loaded = (page) => page.locator('[data-testid="save-state"][data-state="saved"]').waitFor({ timeout: 30000 });
// Lazily loaded pages show a status panel first.
const settled = (page) => page.locator('main .state-panel[role="status"]').waitFor({ state: 'detached', timeout: 30000 });

// A stand-in for the desktop host's command bridge, to show in Chromium the
// states only the host produces: its load errors and the incident notice.
function fakeHost({ loadError = null, document = null, incidentCount = null, locale, holdLoad = false }) {
  return {
    script: ({ loadError, document, incidentCount, locale, holdLoad }) => {
      // A slowed load: the document arrives only when the test calls window.__releaseLoad().
      const released = new Promise((resolve) => (window.__releaseLoad = resolve));
      const answers = {
        load_primary_document: async () => {
          if (holdLoad) await released;
          // As the host's bridge rejects: the code and the exact text.
          if (loadError) throw loadError;
          return { directory: '/home/robin/.local/share/app.wendmoor.desktop/data', document };
        },
        'plugin:store|load': () => 1,
        'plugin:store|get': () => [null, false],
        'plugin:os|locale': () => locale,
        get_diagnostics_status: () => ({ enabled: true, incidentCount }),
      };
      window.__WENDMOOR_HOST__ = {
        async invoke(name) {
          return answers[name] ? answers[name]() : null;
        },
      };
    },
    arg: { loadError, document, incidentCount, locale, holdLoad },
  };
}

// Box of the first element matching `selector`, measured in the page.
const box = (page, selector) =>
  page.evaluate((selector) => {
    const element = document.querySelector(selector);
    const rect = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    return {
      left: rect.left,
      right: rect.right,
      top: rect.top,
      width: rect.width,
      height: rect.height,
      // Layout size, untouched by the pulsing dot's transform.
      layoutWidth: element.offsetWidth,
      layoutHeight: element.offsetHeight,
      lineHeight: parseFloat(style.lineHeight),
      color: style.color,
      background: style.backgroundColor,
    };
  }, selector);

for (const { locale, preference } of LANGUAGES) {
  await run(`the frame of each page, the profile dialog and the search pass the guard (${locale})`, async () => {
    const { context, page, errors } = await openPage({ locale, stored: JSON.stringify(envelope(realisticData(preference))) });
    try {
      await loaded(page);
      assert.equal(await page.evaluate(() => document.documentElement.lang || document.querySelector('[lang]')?.lang), preference);
      const items = page.locator('.sidebar .nav-item');
      assert.equal(await items.count(), 4);
      for (let i = 0; i < 4; i += 1) {
        await items.nth(i).click();
        await page.locator('.sidebar .nav-item[aria-current="page"]').nth(0).waitFor();
        assert.equal(await items.nth(i).getAttribute('aria-current'), 'page');
        await settled(page);
        const title = await page.locator('.top-bar h1').textContent();
        await assertAccessible(page, `the ${title} page (${locale})`);
      }
      await items.nth(0).click();
      await settled(page);

      await page.getByTestId('profile-name').click();
      const dialog = page.getByRole('dialog');
      await dialog.waitFor();
      await assertAccessible(page, `the profile dialog (${locale})`);
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });

      const toggle = page.locator('.search .icon-button');
      await toggle.click();
      const field = page.locator('.search input');
      await field.waitFor();
      await field.fill('zzzz');
      await page.locator('.search-empty').waitFor();
      await assertAccessible(page, `the search without results (${locale})`);
      await field.fill('Swim');
      await page.locator('.search-results button').first().waitFor();
      await assertAccessible(page, `the search with results (${locale})`);
      await shot(page, `search-${locale}`);
      const [fieldBox, listBox] = [await box(page, '.search input'), await box(page, '.search-results')];
      assert.ok(Math.abs(fieldBox.left - listBox.left) <= 1, `results start under the field (${listBox.left} vs ${fieldBox.left})`);
      await field.press('Escape');
      await field.waitFor({ state: 'detached' });
      assert.equal(await page.evaluate(() => document.activeElement?.className), 'icon-button', 'Escape leaves focus on the search button');
      assert.equal(await toggle.getAttribute('aria-label'), await page.evaluate(() => document.activeElement.getAttribute('aria-label')));
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  await run(`storage recovery of a damaged browser document passes the guard (${locale})`, async () => {
    const { context, page } = await openPage({ locale: locale, stored: '{"formatVersion": 1, "data": ' });
    try {
      await page.getByTestId('storage-recovery').waitFor({ timeout: 30000 });
      await assertAccessible(page, `storage recovery in browser mode (${locale})`);
      await shot(page, `storage-recovery-browser-${locale}`);
      const focused = await page.evaluate(() => document.activeElement?.dataset.testid);
      assert.equal(focused, 'storage-recovery', 'the recovery panel has focus');
      // The program's own reload must not raise the leave-page prompt (which the
      // driver would dismiss, cancelling the reload).
      const prompts = [];
      page.on('dialog', (dialog) => {
        prompts.push(dialog.type());
        void dialog.dismiss();
      });
      const reloaded = page.waitForEvent('load', { timeout: 30000 });
      await page.locator('[data-testid="storage-recovery"] .button.primary').click();
      await reloaded;
      await page.getByTestId('storage-recovery').waitFor({ timeout: 30000 });
      assert.deepEqual(prompts, []);
    } finally {
      await context.close();
    }
  });

  await run(`the fatal screen passes the guard (${locale})`, async () => {
    const { context, page } = await openPage({ locale, stored: JSON.stringify(envelope(realisticData(preference))) });
    try {
      await loaded(page);
      // A drawing failure: the top bar reads the anchor's year while it draws.
      await page.evaluate(() => {
        Date.prototype.getFullYear = () => {
          throw new Error('injected drawing failure');
        };
      });
      await page.locator('.sidebar .nav-item').nth(1).click();
      await page.locator('.fatal-screen').waitFor({ timeout: 30000 });
      await assertAccessible(page, `the fatal screen (${locale})`);
      await shot(page, `fatal-browser-${locale}`);
    } finally {
      await context.close();
    }
  });
}

for (const { locale, preference } of LANGUAGES) {
  await run(`until the document is loaded the frame shows its loading state, no placeholder figures (${locale})`, async () => {
    const host = fakeHost({ document: envelope(realisticData(preference)), locale, holdLoad: true });
    const { context, page } = await openPage({ locale, host });
    try {
      // Every text the sidebar's figures show, from the first paint on.
      await page.evaluate(() => {
        window.__shown = [];
        const record = () => {
          for (const id of ['save-state', 'open-time-value', 'profile-name'])
            window.__shown.push(document.querySelector(`[data-testid="${id}"]`)?.textContent ?? '');
          for (const avatar of document.querySelectorAll('.avatar')) window.__shown.push(avatar.textContent);
        };
        record();
        new MutationObserver(record).observe(document.body, { subtree: true, childList: true, characterData: true });
      });
      await page.locator('main .state-panel[role="status"]').waitFor({ timeout: 30000 });
      await shot(page, `startup-loading-${locale}`);
      await page.evaluate(() => window.__releaseLoad());
      await loaded(page);
      const shown = await page.evaluate(() => window.__shown);
      const placeholders = ['Guest', '小白', 'G', '小', '100%', 'Saving…', '正在保存…'];
      assert.deepEqual(shown.filter((text) => placeholders.includes(text)), [], 'no placeholder figure before the document');
      assert.equal(await page.getByTestId('profile-name').textContent(), 'Robin');
    } finally {
      await context.close();
    }
  });

  await run(`a host load error is explained in the user's language and passes the guard (${locale})`, async () => {
    const message = '数据文件不是有效的 JSON: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error';
    const host = fakeHost({ loadError: { code: 'DATA_FILE_INVALID', message }, locale });
    const { context, page } = await openPage({ locale, host });
    try {
      await page.getByTestId('storage-recovery').waitFor({ timeout: 30000 });
      const reason = await page.getByTestId('storage-reason').textContent();
      assert.match(reason, preference === 'en' ? /^The data file is damaged/ : /^数据文件已损坏/);
      assert.equal(await page.getByTestId('storage-error').textContent(), message);
      assert.equal(await page.locator('[data-testid="storage-recovery"] button').count(), 4);
      await assertAccessible(page, `storage recovery of a host error (${locale})`);
      await shot(page, `storage-recovery-host-${locale}`);
    } finally {
      await context.close();
    }
  });

  await run(`the incident notice passes the guard (${locale})`, async () => {
    const host = fakeHost({ document: envelope(realisticData(preference)), incidentCount: 2, locale });
    const { context, page } = await openPage({ locale, host });
    try {
      await page.getByTestId('incident-notice').waitFor({ timeout: 30000 });
      await assertAccessible(page, `the incident notice (${locale})`);
      await shot(page, `incident-${locale}`);
    } finally {
      await context.close();
    }
  });

  for (const viewport of [
    { width: 1180, height: 760 },
    { width: 1280, height: 860 },
  ]) {
    await run(`at ${viewport.width}×${viewport.height} with a running timer and the search open nothing wraps (${locale})`, async () => {
      const { context, page } = await openPage({ locale, viewport, stored: JSON.stringify(envelope(realisticData(preference))) });
      try {
        await loaded(page);
        await page.locator('.search .icon-button').click();
        await page.locator('.search input').waitFor();
        const items = page.locator('.sidebar .nav-item');
        for (let i = 0; i < 4; i += 1) {
          await items.nth(i).click();
          await settled(page);
          const title = await box(page, '.top-bar h1');
          assert.ok(title.height < title.lineHeight * 1.5, `the title is one line (${title.height}px)`);
          const actions = await box(page, '.top-bar-actions');
          assert.ok(actions.right <= viewport.width, 'the top bar fits the window');
          assert.ok(title.right <= actions.left, 'the title stops before the actions');
        }
        await items.nth(0).click();
        await settled(page);
        const pill = page.locator('.top-bar .focus-button');
        assert.equal(await pill.getAttribute('data-status'), 'running');
        await pill.hover();
        const [button, label, figures, dot] = await Promise.all(
          ['.top-bar .focus-button', '.top-bar .focus-button .label', '.top-bar .focus-button .figures', '.top-bar .focus-button .dot'].map(
            (selector) => box(page, selector),
          ),
        );
        assert.ok(label.height < label.lineHeight * 1.5, `the pill's label is one line (${label.height}px)`);
        assert.ok(Math.abs(label.top + label.height / 2 - (figures.top + figures.height / 2)) < 3, 'label and time share a line');
        assert.deepEqual([dot.layoutWidth, dot.layoutHeight], [8, 8], 'the dot keeps its size');
        assert.notEqual(button.color, button.background, 'the pill under the pointer keeps its ink');
        await shot(page, `topbar-hover-${viewport.width}-${locale}`);
        await assertAccessible(page, `the top bar at ${viewport.width}×${viewport.height} (${locale})`);
      } finally {
        await context.close();
      }
    });
  }
}

await browser.close();
server.close();
profile.remove();
console.log('browser frame test passed');
