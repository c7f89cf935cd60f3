// The real desktop app: first start, autosave, rename across restarts, a
// broken data file, an unclean exit, Chinese, and a change made just before
// the window closes.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { dismissWelcome, renameProfile, startDesktop } from '../lib/desktop.mjs';

const byTestId = (id) => By.css(`[data-testid="${id}"]`);

async function text(driver, id) {
  return driver.executeScript(
    'const el = document.querySelector(`[data-testid="${arguments[0]}"]`); return el ? el.textContent : null;',
    id,
  );
}

// Screenshots for a person to look at, when WENDMOOR_SHOTS names a folder.
async function shot(driver, name) {
  const folder = process.env.WENDMOOR_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, `${name}.png`), await driver.takeScreenshot(), 'base64');
}

function readPrimary(profile) {
  return existsSync(profile.primaryFile) ? JSON.parse(readFileSync(profile.primaryFile, 'utf8')) : null;
}

async function rename(driver, name) {
  await renameProfile(driver, name);
  await waitFor(async () => (await text(driver, 'profile-name')) === name, { what: `the sidebar to show ${name}` });
}

async function run(name, body) {
  const profile = makeProfile();
  try {
    await body(profile);
    console.log(`ok - ${name}`);
  } finally {
    profile.remove();
  }
}

await run('first start autosaves, a rename reaches the file and survives a restart', async (profile) => {
  let app = await startDesktop(profile);
  try {
    await waitFor(async () => (await text(app.driver, 'save-state')) === 'Saved locally', { what: 'the frame' });
    const first = await waitFor(() => readPrimary(profile), { what: 'the first autosave' });
    assert.equal(first.documentType, 'primary');
    assert.match(first.revision, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.equal(first.data.appData.profileName, 'Guest');

    await shot(app.driver, 'frame-en');
    await dismissWelcome(app.driver);
    await rename(app.driver, 'Ada Lovelace');
    await waitFor(() => readPrimary(profile)?.data.appData.profileName === 'Ada Lovelace', {
      what: 'the rename in the file',
    });
  } finally {
    await app.close();
  }
  app = await startDesktop(profile);
  try {
    await waitFor(async () => (await text(app.driver, 'profile-name')) === 'Ada Lovelace', {
      what: 'the name after a restart',
    });
  } finally {
    await app.close();
  }
});

await run('a data file that is not JSON shows the recovery section and stays untouched', async (profile) => {
  mkdirSync(profile.dataFolder, { recursive: true });
  const broken = '{"formatVersion": 1, "data": ';
  writeFileSync(profile.primaryFile, broken);
  const app = await startDesktop(profile);
  try {
    await waitFor(async () => (await app.driver.findElements(byTestId('storage-recovery'))).length > 0, {
      what: 'the storage-recovery section',
    });
    const detail = await text(app.driver, 'storage-error');
    assert.match(detail, /数据文件不是有效的 JSON/);
    // Explained in the window's language above the host's own words, with focus on the panel.
    assert.match(await text(app.driver, 'storage-reason'), /^The data file is damaged/);
    assert.equal(await app.driver.executeScript('return document.activeElement.dataset.testid'), 'storage-recovery');
    await shot(app.driver, 'storage-recovery');
    const focusButton = await app.driver.findElement(By.css('[data-guide="start-focus"]'));
    assert.equal(await focusButton.isEnabled(), false);
    await app.driver.sleep(600); // longer than the autosave delay
  } finally {
    await app.close();
  }
  assert.equal(readFileSync(profile.primaryFile, 'utf8'), broken);
});

await run('an unclean exit shows the incident notice until it is dismissed', async (profile) => {
  let app = await startDesktop(profile);
  await waitFor(() => readPrimary(profile), { what: 'the first autosave' });
  await app.kill();

  app = await startDesktop(profile);
  try {
    const notice = await waitFor(async () => (await app.driver.findElements(byTestId('incident-notice')))[0], {
      what: 'the incident notice',
    });
    assert.match(await notice.getText(), /did not exit normally/);
    await shot(app.driver, 'incident-notice');
    await notice.findElement(By.xpath(".//button[normalize-space()='Dismiss']")).click();
    await waitFor(async () => (await app.driver.findElements(byTestId('incident-notice'))).length === 0, {
      what: 'the notice to go',
    });
  } finally {
    await app.close();
  }
  app = await startDesktop(profile);
  try {
    await waitFor(async () => (await text(app.driver, 'save-state')) === 'Saved locally', { what: 'the frame' });
    assert.equal((await app.driver.findElements(byTestId('incident-notice'))).length, 0);
  } finally {
    await app.close();
  }
});

await run('the legacy language slot shows the frame in Chinese', async (profile) => {
  mkdirSync(profile.dataDir, { recursive: true });
  writeFileSync(path.join(profile.dataDir, 'wendmoor.json'), JSON.stringify({ 'language-preference': 'zh-CN' }));
  const app = await startDesktop(profile);
  try {
    await waitFor(async () => (await text(app.driver, 'save-state')) === '已保存到本地', {
      what: 'the Chinese save state',
      timeout: 30000,
    });
    assert.equal(await app.driver.executeScript('return document.documentElement.lang'), 'zh-CN');
    assert.equal(await text(app.driver, 'profile-name'), '小白');
    await shot(app.driver, 'frame-zh');
  } finally {
    await app.close();
  }
});

await run('a change made just before closing is in the file after the close', async (profile) => {
  const app = await startDesktop(profile);
  await waitFor(() => readPrimary(profile), { what: 'the first autosave' });
  await dismissWelcome(app.driver);
  await rename(app.driver, 'Closing time');
  await app.close(); // at once, well inside the autosave delay
  assert.equal(readPrimary(profile).data.appData.profileName, 'Closing time');
});
