// Settings in the real app, through the native dialogs: export, change the
// data, restore the export (the data is back and exactly one new safety backup
// holds the replaced file), then delete everything (files gone, the location
// file kept, the welcome shown).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { dismissWelcome, renameProfile, startDesktop } from '../lib/desktop.mjs';
import { answerConfirmation, pressUntilClosed, typePathAndEnter, visibleWindows, waitForDialog, xdotool } from '../lib/nativeDialogs.mjs';

const byTestId = (id) => By.css(`[data-testid="${id}"]`);
const readPrimary = (profile) => (existsSync(profile.primaryFile) ? JSON.parse(readFileSync(profile.primaryFile, 'utf8')) : null);
const backups = (profile) => readdirSync(profile.dataFolder).filter((name) => /^wendmoor-auto-backup-\d+\.json$/.test(name));

async function rename(driver, profile, name) {
  await renameProfile(driver, name);
  await waitFor(() => readPrimary(profile)?.data.appData.profileName === name, { what: `"${name}" in the data file` });
}

async function message(driver) {
  return driver.executeScript('return document.querySelector(\'[data-testid="data-action-message"]\')?.textContent ?? ""');
}

const profile = makeProfile('wendmoor-settings-');
const app = await startDesktop(profile);
try {
  const { driver } = app;
  await waitFor(() => readPrimary(profile), { what: 'the first autosave' });
  await dismissWelcome(driver);
  await rename(driver, profile, 'Before export');
  const windows = await waitFor(() => visibleWindows(app.pid).length > 0 && visibleWindows(app.pid), { what: 'the main window' });

  await driver.findElement(By.xpath("//aside//button[normalize-space()='Settings']")).click();
  await (await waitFor(async () => (await driver.findElements(By.xpath("//button[contains(., 'Data management')]")))[0], {
    what: 'the data row',
  })).click();

  // Export through the save dialog.
  const exported = path.join(profile.root, 'exports', 'backup.json');
  mkdirSync(path.dirname(exported));
  await (await waitFor(async () => (await driver.findElements(byTestId('export-json')))[0], { what: 'the export row' })).click();
  await typePathAndEnter(app, await waitForDialog(app, windows), exported);
  await waitFor(() => existsSync(exported), { what: 'the exported file' });
  assert.equal(JSON.parse(readFileSync(exported, 'utf8')).data.appData.profileName, 'Before export');

  // Change something, then restore the export.
  await rename(driver, profile, 'Changed later');
  const replaced = readFileSync(profile.primaryFile, 'utf8');
  const backupsBefore = backups(profile);
  await driver.findElement(byTestId('restore-json')).click();
  const chooser = await waitForDialog(app, windows);
  xdotool('key', '--clearmodifiers', 'ctrl+l');
  xdotool('type', '--delay', '15', exported);
  await pressUntilClosed(app, chooser, 'Return');
  await answerConfirmation(app, windows, true, { what: 'the restore confirmation' });
  await waitFor(() => readPrimary(profile)?.data.appData.profileName === 'Before export', { what: 'the restored data in the file' });
  const added = backups(profile).filter((name) => !backupsBefore.includes(name));
  assert.equal(added.length, 1, 'exactly one new safety backup');
  assert.equal(readFileSync(path.join(profile.dataFolder, added[0]), 'utf8'), replaced, 'the backup holds the replaced file');
  await waitFor(async () => (await message(driver)) !== '', { what: 'the restore message' });

  // Delete everything: the data and backups go, the location file stays, the welcome returns.
  const locationFile = path.join(profile.configDir, 'storage-location.json');
  if (!existsSync(locationFile)) {
    mkdirSync(profile.configDir, { recursive: true });
    // The folder the user chose, as one JSON string.
    writeFileSync(locationFile, JSON.stringify(profile.dataFolder));
  }
  const location = readFileSync(locationFile, 'utf8');
  await driver.findElement(byTestId('delete-saved-data')).click();
  await (await waitFor(async () => (await driver.findElements(byTestId('confirm-delete')))[0], { what: 'the delete dialog' })).click();
  await waitFor(async () => (await driver.findElements(byTestId('guide-welcome'))).length > 0, { what: 'the welcome after deleting' }).catch(async (error) => {
    console.log('message:', await message(driver), 'dialog:', await driver.executeScript('return document.querySelector("[role=dialog]")?.textContent'));
    throw error;
  });
  await waitFor(() => backups(profile).length === 0, { what: 'the safety backups gone' });
  assert.equal(readFileSync(locationFile, 'utf8'), location, 'the location file is kept');
  const after = readPrimary(profile);
  assert.ok(after === null || after.data.appData.profileName !== 'Before export', 'the old data is gone');
  console.log('settings app test passed');
} finally {
  await app.close();
  profile.remove();
}
