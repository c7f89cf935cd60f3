// Browser mode: the insights page and the share card with a fixed clock and
// time zone and a fixture document. Figures, labels, drill-downs, an empty
// week, and the share dialog: the saved PNG's header, its pixels against the
// preview, the caption on the clipboard, and no policy violation or console
// error on the way. WENDMOOR_SHOTS=<folder> keeps the screenshots.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startServer, startBrowser } from '../lib/browser.mjs';
import { assertAccessible } from '../lib/a11y.mjs';
import { NOW, TIME_ZONE, envelope, insightsData } from '../lib/insightsFixture.mjs';

const STORAGE_KEY = 'wendmoor-complete-data';
const profile = makeProfile();
const shots = process.env.WENDMOOR_SHOTS ?? profile.root;
const server = await startServer(profile);
const browser = await startBrowser(profile);

/** Width and height from a PNG's IHDR chunk, after checking the signature. */
function pngSize(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], 'PNG signature');
  assert.equal(bytes.subarray(12, 16).toString('latin1'), 'IHDR');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

async function openPage(language) {
  const context = await browser.newContext({
    locale: language === 'en' ? 'en-US' : 'zh-CN',
    timezoneId: TIME_ZONE,
    viewport: { width: 1400, height: 1000 },
    acceptDownloads: true,
  });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(server.url).origin });
  // No request leaves the machine.
  await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(`console ${message.type()}: ${message.text()}`);
  });
  await page.clock.setFixedTime(new Date(NOW));
  await page.addInitScript(
    ([key, value]) => {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
      window.__violations = [];
      document.addEventListener('securitypolicyviolation', (event) =>
        window.__violations.push(`${event.violatedDirective} ${event.blockedURI}`),
      );
    },
    [STORAGE_KEY, JSON.stringify(envelope(insightsData(language)))],
  );
  await page.goto(server.url);
  await page.getByTestId('save-state').waitFor({ timeout: 30000 });
  return { context, page, problems };
}

const texts = (locator) => locator.allInnerTexts().then((all) => all.map((t) => t.trim()));
const svgTexts = (locator) => locator.allTextContents().then((all) => all.map((t) => t.trim()));
const figure = (page, id) => page.getByTestId(id).locator('.figure-value').innerText();
// Like a user: the pointer rests over the point (its tooltip shows), then clicks.
async function clickChartAt(page, chart, x, y) {
  await page.mouse.move(x, y);
  await page.getByTestId(chart).locator('.chart-tooltip').waitFor();
  await page.mouse.click(x, y);
}
const rowCount = (page) => page.getByTestId('detail-list').locator('li').count();

try {
  // ---- English: figures, labels, drill-downs -------------------------------------------
  const { context, page, problems } = await openPage('en');
  await page.getByRole('navigation').getByRole('button', { name: 'Insights' }).click();
  await page.getByTestId('page-insights').waitFor({ timeout: 30000 });
  await page.locator('[data-testid=focus-chart] .recharts-bar-rectangle').first().waitFor({ timeout: 30000 });

  assert.equal(await page.getByTestId('insights-range').innerText(), 'May 11 — May 17');
  // 250 focus minutes in 3 records, 875 life minutes.
  assert.equal(await figure(page, 'figure-focus'), '4.2');
  assert.match(await page.getByTestId('figure-focus').innerText(), /3 completed records/);
  assert.equal(await figure(page, 'figure-life'), '14.6');
  assert.equal(await figure(page, 'figure-average'), '83');
  assert.deepEqual(await texts(page.locator('.category-button')), ['Rest\n30%', 'Health\n21%', 'Life\n50%']);
  assert.deepEqual(await svgTexts(page.locator('[data-testid=focus-chart] .recharts-xAxis-tick-labels .recharts-cartesian-axis-tick-value')), [
    'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun',
  ]);
  for (const selector of ['[data-guide=focus-insight]', '[data-guide=life-insight]', '[data-guide=whitespace-insight]'])
    assert.equal(await page.locator(selector).count(), 1, selector);
  await page.screenshot({ path: path.join(shots, 'insights-1-week.png'), fullPage: true });
  // Chart text is SVG, which the contrast check does not see: measure it.
  const chartText = await page.evaluate(() => {
    const channel = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    const luminance = (rgb) => {
      const [r, g, b] = rgb.match(/\d+/g).map(Number);
      return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    };
    return [...document.querySelectorAll('[data-testid=page-insights] svg text')].filter((text) => text.textContent.trim() !== '').map((text) => {
      const style = getComputedStyle(text);
      return { text: text.textContent, size: parseFloat(style.fontSize), contrast: 1.05 / (luminance(style.fill) + 0.05) };
    });
  });
  assert.ok(chartText.length > 10, 'the charts have text');
  for (const { text, size, contrast } of chartText) {
    assert.ok(size >= 11, `"${text}" is ${size}px`);
    assert.ok(contrast >= 4.5, `"${text}" has contrast ${contrast.toFixed(2)} on white`);
  }
  await assertAccessible(page, 'insights, one week, English', { include: '[data-testid="page-insights"]' });

  // A drill-down by date: the empty space above Wednesday's (focus-free) column.
  const chart = await page.getByTestId('focus-chart').boundingBox();
  const wednesday = await page.locator('[data-testid=focus-chart] .recharts-xAxis-tick-labels .recharts-cartesian-axis-tick-value', { hasText: 'Wed' }).boundingBox();
  await clickChartAt(page, 'focus-chart', wednesday.x + wednesday.width / 2, chart.y + chart.height * 0.35);
  await page.locator('#detail-title', { hasText: 'Records for selected date' }).waitFor();
  assert.equal(await rowCount(page), 3);
  assert.deepEqual(await texts(page.getByTestId('detail-list').locator('strong')), ['Breakfast', 'Tea break', 'Pay the bills']);
  assert.equal(await page.getByLabel('Select detail range').inputValue(), 'period:2026-05-13');
  assert.match(await page.getByTestId('detail-list').locator('li').first().innerText(), /2026-05-13 · 07:00 · 30 minutes/);
  await page.screenshot({ path: path.join(shots, 'insights-drill-down.png'), fullPage: true });

  // By category, from the category button; then the picker back to Friday.
  await page.locator('.category-button', { hasText: 'Rest' }).click();
  await page.locator('#detail-title', { hasText: 'Rest' }).waitFor();
  assert.equal(await rowCount(page), 4);
  assert.equal(await page.getByLabel('Select detail range').inputValue(), 'category:rest');
  await page.getByLabel('Select detail range').selectOption('period:2026-05-15');
  await page.locator('#detail-title', { hasText: 'Records for selected date' }).waitFor();
  const friday = await texts(page.getByTestId('detail-list').locator('li .detail-source'));
  assert.deepEqual(friday, ['Life', 'Health', 'Unlinked project', 'Rest']);

  // Four weeks: the period resets the selection; tick labels are the Mondays.
  await page.getByRole('group', { name: 'Review range' }).getByRole('button', { name: 'Last 4 weeks' }).click();
  await page.locator('#detail-title', { hasText: 'All records in this range' }).waitFor();
  assert.equal(await page.getByTestId('insights-range').innerText(), 'Last 4 weeks · Apr 20 — May 17');
  await page.locator('[data-testid=focus-chart][data-period="4"] .recharts-line-dot').first().waitFor();
  assert.deepEqual(await svgTexts(page.locator('[data-testid=focus-chart] .recharts-xAxis-tick-labels .recharts-cartesian-axis-tick-value')), [
    '4/20', '4/27', '5/4', '5/11',
  ]);
  await page.screenshot({ path: path.join(shots, 'insights-4-weeks.png'), fullPage: true });

  // Twelve weeks: every second Monday is labelled.
  await page.getByRole('group', { name: 'Review range' }).getByRole('button', { name: 'Last 12 weeks' }).click();
  await page.locator('[data-testid=focus-chart][data-period="12"] .recharts-line-dot').first().waitFor();
  assert.equal(await page.getByTestId('insights-range').innerText(), 'Last 12 weeks · Feb 23 — May 17');
  assert.equal(await page.locator('[data-testid=focus-chart] .recharts-line-dots').first().locator('.recharts-line-dot').count(), 12);
  assert.deepEqual(await svgTexts(page.locator('[data-testid=focus-chart] .recharts-xAxis-tick-labels .recharts-cartesian-axis-tick-value')), [
    '2/23', '3/9', '3/23', '4/6', '4/20', '5/4',
  ]);
  // A point of a week: the week's records.
  const dot = page.locator('[data-testid=focus-chart] .recharts-line-dots').first().locator('.recharts-line-dot').nth(11);
  const box = await dot.boundingBox();
  await clickChartAt(page, 'focus-chart', box.x + box.width / 2, box.y + box.height / 2);
  await page.locator('#detail-title', { hasText: 'Records for selected week' }).waitFor();
  assert.equal(await rowCount(page), 20);
  await page.screenshot({ path: path.join(shots, 'insights-12-weeks.png'), fullPage: true });
  await assertAccessible(page, 'insights, twelve weeks with a week selected, English', { include: '[data-testid="page-insights"]' });

  // An empty week: thirteen weeks back (before every series began).
  await page.getByRole('group', { name: 'Review range' }).getByRole('button', { name: 'This week' }).click();
  for (let i = 0; i < 13; i += 1) await page.getByRole('button', { name: 'Previous week' }).click();
  await page.getByTestId('focus-chart-empty').waitFor();
  assert.equal(await page.getByTestId('insights-range').innerText(), 'Feb 9 — Feb 15');
  assert.match(await page.getByTestId('focus-chart-empty').innerText(), /No records in this period/);
  assert.match(await page.getByTestId('category-chart-empty').innerText(), /No life commitments this week/);
  assert.deepEqual([await figure(page, 'figure-focus'), await figure(page, 'figure-life'), await figure(page, 'figure-average')], ['0.0', '0.0', '0']);
  assert.match(await page.getByTestId('insights-reflection').innerText(), /No focus sessions yet/);
  assert.equal(await page.getByTestId('detail-list').innerText(), 'No matching records in this selection.');
  await page.screenshot({ path: path.join(shots, 'insights-empty.png'), fullPage: true });
  await assertAccessible(page, 'insights, an empty week, English', { include: '[data-testid="page-insights"]' });

  // The share dialog of the empty week: nothing to share until a line is written.
  await page.getByRole('button', { name: 'Share this week' }).click();
  const dialog = page.getByTestId('share-dialog');
  await dialog.waitFor();
  assert.match(await dialog.innerText(), /There is nothing to express yet/);
  for (const name of ['Copy caption', 'Copy image', 'Save image']) assert.equal(await dialog.getByRole('button', { name }).isDisabled(), true, name);
  await dialog.getByLabel('A line from this week').fill('A slow week.');
  assert.equal(await dialog.getByRole('button', { name: 'Save image' }).isDisabled(), false);
  await dialog.getByRole('switch', { name: 'Weekly reflection' }).click();
  assert.equal(await dialog.getByRole('button', { name: 'Save image' }).isDisabled(), true);
  assert.equal(await dialog.getByRole('switch', { name: 'Life commitments kept' }).isDisabled(), true, 'no ended life commitment to count');
  await dialog.getByRole('button', { name: 'Close share preview' }).click();
  await dialog.waitFor({ state: 'detached' });

  // ---- The share card of the fixture week --------------------------------------------
  await page.getByRole('button', { name: 'Today' }).click();
  await page.locator('.recharts-bar-rectangle').first().waitFor();
  await page.getByRole('button', { name: 'Share this week' }).click();
  await dialog.waitFor();
  assert.equal(await dialog.getByLabel('A line from this week').inputValue(), '', 'every opening starts afresh');
  await dialog.getByLabel('A line from this week').fill('Mornings were slow and mine. I kept Saturday for the market.');
  await dialog.getByRole('switch', { name: 'My name' }).click();
  for (const theme of ['Moss', 'Dusk', 'Morning mist']) {
    await dialog.getByRole('button', { name: theme }).click();
    await dialog.locator('[data-testid=share-card][data-drawn=true]').waitFor();
    await dialog.screenshot({ path: path.join(shots, `share-${theme.toLowerCase().replace(' ', '-')}.png`) });
  }
  await assertAccessible(page, 'share dialog, English', { include: '[data-testid="share-dialog"]' });
  const card = dialog.getByTestId('share-card');
  const label = await card.getAttribute('aria-label');
  assert.match(label, /As of Wed/);
  assert.match(label, /Completed focus 4\.2h · 3 sessions/);
  assert.match(label, /Weekly priority Completed/);

  // The kept count: off at first, then on the card in the life heading's row.
  const keptSwitch = dialog.getByRole('switch', { name: 'Life commitments kept' });
  assert.equal(await keptSwitch.getAttribute('aria-checked'), 'false');
  assert.doesNotMatch(label, /Life commitments kept/);
  const before = await card.screenshot();
  await keptSwitch.click();
  await dialog.locator('[data-testid=share-card][data-drawn=true]').waitFor();
  assert.match(await card.getAttribute('aria-label'), /Reserved for life: .*\. Life commitments kept 2 of 4\./);
  const withKept = await card.screenshot({ path: path.join(shots, 'share-kept-en.png') });
  assert.notDeepEqual(withKept, before, 'the kept count changes the drawn picture');

  // Copy caption: the exact text.
  await dialog.getByRole('button', { name: 'Copy caption' }).click();
  await dialog.getByTestId('share-status').filter({ hasText: 'Caption copied' }).waitFor();
  const caption = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(caption, /^Mornings were slow and mine\. I kept Saturday for the market\.\n\nThis week, I completed 4\.2h of focus and kept \d+(\.\d)?h of open time for life\.\n\nWendmoor · Lumeway$/);

  // Save: a download with the Monday in its name, 1080 × 1350.
  const [download] = await Promise.all([page.waitForEvent('download'), dialog.getByRole('button', { name: 'Save image' }).click()]);
  assert.equal(download.suggestedFilename(), 'wendmoor-week-2026-05-11.png');
  const saved = path.join(shots, 'share-export-en.png');
  await download.saveAs(saved);
  await dialog.getByTestId('share-status').filter({ hasText: 'Image saved' }).waitFor();
  const bytes = readFileSync(saved);
  assert.deepEqual(pngSize(bytes), [1080, 1350]);

  // The exported picture against the preview as drawn on screen, both brought
  // to the preview's 432 × 540: a missing font or background would differ a lot.
  const preview = await card.screenshot();
  const difference = await page.evaluate(
    async ([exported, shown]) => {
      const load = async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        return image;
      };
      const pixels = (image) => {
        const canvas = document.createElement('canvas');
        canvas.width = 432;
        canvas.height = 540;
        const ctx = canvas.getContext('2d');
        ctx.drawImage(image, 0, 0, 432, 540);
        return ctx.getImageData(0, 0, 432, 540).data;
      };
      const [a, b] = [pixels(await load(exported)), pixels(await load(shown))];
      let sum = 0;
      let far = 0;
      for (let i = 0; i < a.length; i += 4) {
        const d = (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2])) / 3;
        sum += d;
        if (d > 48) far += 1;
      }
      return { mean: sum / (a.length / 4), far: far / (a.length / 4) };
    },
    [bytes.toString('base64'), preview.toString('base64')],
  );
  console.log(`export against preview: mean difference ${difference.mean.toFixed(2)}/255, ${(difference.far * 100).toFixed(2)} % of pixels far apart`);
  assert.ok(difference.mean < 4 && difference.far < 0.01, `the exported picture differs from the preview: ${JSON.stringify(difference)}`);

  // Copy image: one image/png item on the clipboard.
  await dialog.getByRole('button', { name: 'Copy image' }).click();
  await dialog.getByTestId('share-status').filter({ hasText: 'Image copied' }).waitFor();
  const copied = await page.evaluate(async () => {
    const [item] = await navigator.clipboard.read();
    return item.types;
  });
  assert.deepEqual(copied, ['image/png']);

  // The card language changes the dialog's own texts.
  await dialog.getByRole('button', { name: 'Chinese' }).click();
  await dialog.getByRole('button', { name: '保存图片' }).waitFor();
  await dialog.locator('[data-testid=share-card][data-drawn=true]').waitFor();
  await dialog.screenshot({ path: path.join(shots, 'share-calm-zh.png') });
  assert.match(await card.getAttribute('aria-label'), /守住的生活安排 2 \/ 4/);
  await card.screenshot({ path: path.join(shots, 'share-kept-zh.png') });
  await assertAccessible(page, 'share dialog, Chinese card', { include: '[data-testid="share-dialog"]' });

  // The smallest window the app allows: the whole 120-character reflection on
  // the card, and Copy and Save in view without scrolling, in both languages.
  await page.setViewportSize({ width: 1180, height: 760 });
  for (const [language, reflection] of [
    ['zh', '这一周我把周日上午留给了自己，沿着河边走了两次，拒绝了一个本可以用邮件解决的会议。晚上读了「小王子」，早早睡下；周三和朋友吃了顿慢慢的午饭，聊到很晚。下周也想这样：先留出生活，再安排工作，不急，也不慌。愿每天都有一段安静的时间留给我和家人！'],
    ['en', 'I kept Sunday mornings free, walked by the river twice, and said no to one meeting that could have been an email. Gently'],
  ]) {
    assert.equal([...reflection].length, 120);
    if (language === 'en') await dialog.getByRole('button', { name: 'English', exact: true }).click();
    await dialog.locator('#share-reflection').fill(reflection);
    await dialog.locator('[data-testid=share-card][data-drawn=true]').waitFor();
    for (const name of language === 'zh' ? ['复制文案', '复制图片', '保存图片'] : ['Copy caption', 'Copy image', 'Save image']) {
      const button = dialog.getByRole('button', { name });
      const box = await button.boundingBox();
      assert.ok(box && box.y >= 0 && box.y + box.height <= 760 && box.x + box.width <= 1180, `${name} is in view at 1180×760`);
      const onTop = await button.evaluate((el) => {
        const r = el.getBoundingClientRect();
        return el.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2));
      });
      assert.ok(onTop, `${name} is not covered`);
    }
    await page.screenshot({ path: path.join(shots, `share-1180x760-120-${language}.png`) });
  }

  assert.deepEqual(await page.evaluate(() => window.__violations), [], 'no content-security violation');
  assert.deepEqual(problems, [], 'no console error');
  await context.close();

  // ---- Chinese: the page's texts and labels --------------------------------------------
  {
    const { context: zhContext, page: zh, problems: zhProblems } = await openPage('zh-CN');
    await zh.locator('.nav-list li:nth-child(3) button').click();
    await zh.locator('[data-testid=focus-chart] .recharts-bar-rectangle').first().waitFor({ timeout: 30000 });
    assert.equal(await zh.getByTestId('insights-range').innerText(), '5月11日 — 5月17日');
    assert.deepEqual(await svgTexts(zh.locator('[data-testid=focus-chart] .recharts-xAxis-tick-labels .recharts-cartesian-axis-tick-value')), [
      '周一', '周二', '周三', '周四', '周五', '周六', '周日',
    ]);
    await zh.screenshot({ path: path.join(shots, 'insights-1-week-zh.png'), fullPage: true });
    await assertAccessible(zh, 'insights, one week, Chinese', { include: '[data-testid="page-insights"]' });
    assert.deepEqual(zhProblems, [], 'no console error in Chinese');
    await zhContext.close();
  }
  console.log('insights browser test passed');
} finally {
  await browser.close();
  server.close();
  if (!process.env.WENDMOOR_SHOTS) profile.remove();
}
