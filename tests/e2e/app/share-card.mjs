// The share card in the real app (WebKit): the picture is saved through the
// native save dialog (a typed path and Enter), in English and in Chinese, and
// the file is a 1080 × 1350 PNG that is neither blank nor one colour and that
// matches the preview as shown. WENDMOOR_SHOTS=<folder> keeps the pictures.
// Run: xvfb-run -a -s "-screen 0 1400x1000x24" node tests/e2e/app/share-card.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By, until } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop } from '../lib/desktop.mjs';
import { envelope, insightsData } from '../lib/insightsFixture.mjs';

const shots = process.env.WENDMOOR_SHOTS;

function xdotool(...args) {
  return execFileSync('xdotool', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
}

function visibleWindows(pid) {
  try {
    return xdotool('search', '--onlyvisible', '--pid', String(pid)).split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

async function saveThroughDialog(app, before, file) {
  const dialog = await waitFor(() => visibleWindows(app.pid).find((id) => !before.includes(id)), { what: 'the save dialog' });
  await waitFor(
    () => {
      xdotool('windowfocus', dialog);
      return xdotool('getwindowfocus') === dialog;
    },
    { what: 'the dialog to take the keyboard focus' },
  );
  xdotool('key', '--clearmodifiers', 'ctrl+a');
  xdotool('type', '--delay', '15', file);
  // A dialog still loading the typed folder can drop an early Enter.
  await waitFor(
    async () => {
      if (!visibleWindows(app.pid).includes(dialog)) return true;
      xdotool('windowfocus', dialog);
      xdotool('key', 'Return');
      await new Promise((resolve) => setTimeout(resolve, 1500));
      return !visibleWindows(app.pid).includes(dialog);
    },
    { what: 'the dialog to close on Enter' },
  );
}

/** Monday of the week holding `date`, as a UTC day number. */
const mondayDay = (date) => {
  const day = Math.floor(Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / 86_400_000);
  return day - ((new Date(day * 86_400_000).getUTCDay() + 6) % 7);
};

async function run(language) {
  const texts =
    language === 'en'
      ? { range: 'May 11 — May 17', share: 'Share this week', previous: 'Previous week', save: 'Save image', saved: 'Image saved', line: 'A line from this week' }
      : { range: '5月11日 — 5月17日', share: '分享本周', previous: '上一周', save: '保存图片', saved: '图片已保存', line: '这一周的一句话' };
  const profile = makeProfile('wendmoor-share-');
  mkdirSync(path.dirname(profile.primaryFile), { recursive: true });
  writeFileSync(profile.primaryFile, JSON.stringify(envelope(insightsData(language)), null, 2));
  const app = await startDesktop(profile);
  try {
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 120000 });
    await waitFor(() => driver.executeScript('return document.querySelector("[data-testid=save-state]") !== null'), { what: 'the frame' });
    const before = await waitFor(() => visibleWindows(app.pid).length > 0 && visibleWindows(app.pid), { what: 'the main window' });

    await driver.findElement(By.css('.nav-list li:nth-child(3) button')).click();
    await driver.wait(until.elementLocated(By.css('[data-testid=insights-range]')), 60000);
    // Back from today's week to the fixture's week.
    const weeks = (mondayDay(new Date()) - mondayDay(new Date(2026, 4, 11))) / 7;
    const previous = await driver.findElement(By.css(`button[aria-label="${texts.previous}"]`));
    for (let i = 0; i < weeks; i += 1) await previous.click();
    await waitFor(async () => (await driver.findElement(By.css('[data-testid=insights-range]')).getText()) === texts.range, {
      what: 'the fixture week',
    });

    await driver.findElement(By.xpath(`//button[normalize-space(.)="${texts.share}"]`)).click();
    await driver.findElement(By.css(`textarea`)).sendKeys(language === 'en' ? 'Slow mornings, long walks.' : '慢慢的早晨，长长的散步。');
    await driver.wait(until.elementLocated(By.css('[data-testid=share-card][data-drawn=true]')), 60000);
    const card = await driver.findElement(By.css('[data-testid=share-card]'));
    // Typing scrolled the dialog to the text area; the whole preview must be in view.
    await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', card);
    // The window's picture, cut to the card below (an element screenshot of
    // the fixed dialog comes out shifted in this driver).
    const preview = await driver.takeScreenshot();

    const target = path.join(profile.root, `week-${language}.png`);
    await driver.findElement(By.xpath(`//button[normalize-space(.)="${texts.save}"]`)).click();
    await saveThroughDialog(app, before, target);
    await waitFor(async () => (await driver.findElement(By.css('[data-testid=share-status]')).getText()) === texts.saved, {
      what: 'the saved status',
    });

    const bytes = readFileSync(target);
    assert.deepEqual([...bytes.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], 'PNG signature');
    assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [1080, 1350]);
    const check = await driver.executeAsyncScript(
      `const [exported, shown, done] = arguments;
       const load = async (base64) => { const image = new Image(); image.src = 'data:image/png;base64,' + base64; await image.decode(); return image; };
       const rect = document.querySelector('[data-testid=share-card]').getBoundingClientRect();
       const pixels = (image, source) => {
         const canvas = document.createElement('canvas'); canvas.width = 432; canvas.height = 540;
         const ctx = canvas.getContext('2d');
         if (source) ctx.drawImage(image, ...source, 0, 0, 432, 540); else ctx.drawImage(image, 0, 0, 432, 540);
         return ctx.getImageData(0, 0, 432, 540).data;
       };
       Promise.all([load(exported), load(shown)]).then(([a, b]) => {
         const scale = b.naturalWidth / window.innerWidth;
         const [pa, pb] = [pixels(a), pixels(b, [rect.left * scale, rect.top * scale, rect.width * scale, rect.height * scale])];
         const colours = new Set();
         let sum = 0, far = 0;
         for (let i = 0; i < pa.length; i += 4) {
           colours.add((pa[i] << 16) | (pa[i + 1] << 8) | pa[i + 2]);
           const d = (Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2])) / 3;
           sum += d; if (d > 48) far += 1;
         }
         done({ colours: colours.size, mean: sum / (pa.length / 4), far: far / (pa.length / 4) });
       }, (error) => done({ error: String(error) }));`,
      bytes.toString('base64'),
      preview,
    );
    console.log(`${language}: ${check.colours} colours; against the preview: mean difference ${check.mean?.toFixed(2)}/255, ${(check.far * 100).toFixed(2)} % far apart`);
    if (shots) {
      copyFileSync(target, path.join(shots, `app-share-export-${language}.png`));
      writeFileSync(path.join(shots, `app-share-window-${language}.png`), Buffer.from(preview, 'base64'));
    }
    assert.equal(check.error, undefined);
    assert.ok(check.colours > 1000, 'the picture is not blank or one colour');
    assert.ok(check.mean < 6 && check.far < 0.02, 'the saved picture matches the preview');
  } finally {
    await app.close();
    profile.remove();
  }
}

await run('en');
await run('zh-CN');
console.log('share card app test passed');
