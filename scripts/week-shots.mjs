// Screenshots of the week page for a person to look at: the empty and the
// realistic week, a drag in progress, the editor, the scope dialog over the
// editor, the chooser and the display options, at 1280×860 and at the
// smallest window, 1180×760, in English and Chinese.
//   node scripts/week-shots.mjs [FOLDER]      (default /tmp/wendmoor-week-shots; needs ./scripts/build)
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { makeProfile } from '../tests/e2e/lib/profile.mjs';
import { startBrowser, startServer } from '../tests/e2e/lib/browser.mjs';
import { completeData, envelope, NOW, realisticData, TIME_ZONE } from '../tests/e2e/lib/weekFixture.mjs';

const folder = process.argv[2] ?? '/tmp/wendmoor-week-shots';
mkdirSync(folder, { recursive: true });
const profile = makeProfile('wendmoor-shots-');
const server = await startServer(profile);
const browser = await startBrowser(profile);

const TEXT = {
  en: { group: /3 events/, series: /Swim/, save: 'Save event', display: 'Display options' },
  'zh-CN': { group: /3 个日程/, series: /Swim/, save: '保存日程', display: '显示选项' },
};

async function open(data, language, viewport) {
  const context = await browser.newContext({ locale: language === 'en' ? 'en-US' : 'zh-CN', timezoneId: TIME_ZONE, viewport });
  await context.route(/^(?!http:\/\/127\.0\.0\.1[:/])/, (route) => route.abort());
  await context.addInitScript((text) => localStorage.setItem('wendmoor-complete-data', text), JSON.stringify(envelope(data)));
  const page = await context.newPage();
  await page.clock.setFixedTime(new Date(NOW));
  await page.goto(server.url);
  await page.getByTestId('week-grid').waitFor({ timeout: 60000 });
  await page.evaluate(() => document.fonts.ready);
  return { page, context };
}

try {
  for (const language of ['en', 'zh-CN']) {
    for (const viewport of [{ width: 1280, height: 860 }, { width: 1180, height: 760 }]) {
      const name = (what) => path.join(folder, `${what}-${language}-${viewport.width}.png`);
      const text = TEXT[language];

      const empty = await open(completeData({}, language), language, viewport);
      await empty.page.screenshot({ path: name('empty') });
      await empty.context.close();

      const { page, context } = await open(realisticData(language), language, viewport);
      await page.screenshot({ path: name('week') });

      const box = await page.getByTestId('week-grid').boundingBox();
      const x = box.x + (box.width * 2.5) / 7;
      await page.mouse.move(x, box.y + 4.2 * 56);
      await page.mouse.down();
      await page.mouse.move(x, box.y + 5.6 * 56, { steps: 6 });
      await page.screenshot({ path: name('drag') });
      await page.keyboard.press('Escape');
      await page.mouse.up();

      await page.getByRole('button', { name: text.group }).click();
      await page.getByRole('dialog').waitFor();
      await page.screenshot({ path: name('chooser') });
      await page.keyboard.press('Escape');

      await page.getByRole('button', { name: text.series }).first().click();
      await page.getByRole('dialog').waitFor();
      await page.screenshot({ path: name('editor') });
      await page.getByRole('button', { name: text.save }).click();
      await page.getByRole('dialog').nth(1).waitFor();
      await page.screenshot({ path: name('scope') });
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');

      await page.getByRole('button', { name: text.display }).click();
      await page.getByRole('group').first().waitFor();
      await page.screenshot({ path: name('display-options') });
      await context.close();
    }
  }
  console.log(`screenshots in ${folder}`);
} finally {
  await browser.close();
  server.close();
  profile.remove();
}
