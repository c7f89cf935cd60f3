// Changing the data folder in the real app, through the native folder picker:
// into an empty folder (the data moves), into a folder with data (adopted, the
// replaced primary file kept as a safety backup in the old folder), into a
// folder with data that the user chooses to replace (its file kept as a safety
// backup there), and a restart that opens on the last chosen folder.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { dismissWelcome, renameProfile, startDesktop } from '../lib/desktop.mjs';
import { answerConfirmation, chooseFolder, visibleWindows, waitForDialog } from '../lib/nativeDialogs.mjs';

const PRIMARY = 'wendmoor-data.json';
const byTestId = (id) => By.css(`[data-testid="${id}"]`);
const primaryIn = (folder) => path.join(folder, PRIMARY);
const readJson = (file) => (existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null);
const backupsIn = (folder) => readdirSync(folder).filter((name) => /^wendmoor-auto-backup-\d+\.json$/.test(name));

// A folder that already holds a document of its own, made from a real one.
function folderWithData(root, name, from, profileName) {
  const folder = path.join(root, name);
  mkdirSync(folder);
  const document = readJson(from);
  document.data.appData.profileName = profileName;
  document.revision = crypto.randomUUID();
  writeFileSync(primaryIn(folder), JSON.stringify(document, null, 2));
  return folder;
}

async function shownName(driver) {
  return driver.executeScript('return document.querySelector(\'[data-testid="profile-name"]\')?.textContent');
}

async function openDataPage(driver) {
  await driver.findElement(By.xpath("//aside//button[normalize-space()='Settings']")).click();
  await (await waitFor(async () => (await driver.findElements(By.xpath("//button[contains(., 'Data management')]")))[0], {
    what: 'the data row',
  })).click();
  await waitFor(async () => (await driver.findElements(byTestId('change-location'))).length > 0, { what: 'the data page' });
}

// Picks `folder` in the native picker; `answers` settle the confirmation boxes
// in order (true accepts, false declines). Resolves with the status message.
async function changeFolder(app, windows, folder, answers = []) {
  const { driver } = app;
  // The action clears the last message as it starts; the picker opens after.
  await driver.findElement(byTestId('change-location')).click();
  await chooseFolder(app, await waitForDialog(app, windows), folder);
  for (const [index, accept] of answers.entries()) {
    await answerConfirmation(app, windows, accept, { what: `confirmation ${index + 1}` });
  }
  // The row is disabled while the action runs, so enabled again means done.
  return waitFor(
    async () =>
      (await driver.findElement(byTestId('change-location')).isEnabled()) &&
      (await driver.executeScript('return document.querySelector(\'[data-testid="data-action-message"]\')?.textContent ?? ""')),
    { what: 'the data action to finish' },
  );
}

async function shownFolder(driver) {
  return driver.executeScript('return document.querySelector(\'[data-testid="data-folder"]\')?.textContent');
}

const profile = makeProfile('wendmoor-data-folder-');
const locationFile = path.join(profile.configDir, 'storage-location.json');
const emptyFolder = path.join(profile.root, 'empty');
mkdirSync(emptyFolder);
let app = await startDesktop(profile);
try {
  await waitFor(() => readJson(profile.primaryFile), { what: 'the first autosave' });
  await dismissWelcome(app.driver);
  await renameProfile(app.driver, 'Moving data');
  await waitFor(() => readJson(profile.primaryFile)?.data.appData.profileName === 'Moving data', { what: 'the name saved' });
  const windows = await waitFor(() => visibleWindows(app.pid).length > 0 && visibleWindows(app.pid), { what: 'the main window' });
  await openDataPage(app.driver);

  // 1. An empty folder: the data moves there and leaves the old folder.
  assert.equal(await changeFolder(app, windows, emptyFolder), 'Primary data was moved to the new location.');
  assert.equal(readJson(primaryIn(emptyFolder))?.data.appData.profileName, 'Moving data');
  assert.equal(existsSync(profile.primaryFile), false, 'the old primary file is removed');
  assert.equal(readJson(locationFile), emptyFolder, 'the location file names the new folder');
  assert.equal(await shownFolder(app.driver), emptyFolder);
  // Saving goes on in the new folder, without a conflict.
  await renameProfile(app.driver, 'Saved in the new folder');
  await waitFor(() => readJson(primaryIn(emptyFolder))?.data.appData.profileName === 'Saved in the new folder', {
    what: 'the next save in the new folder',
  });
  assert.equal(existsSync(profile.primaryFile), false, 'nothing is written to the old folder');

  // 2. A folder with data, adopted: its data is shown; the replaced primary
  //    file is kept as a safety backup in the folder left behind.
  const adopted = folderWithData(profile.root, 'adopted', primaryIn(emptyFolder), 'Waiting data');
  const leftBehind = readFileSync(primaryIn(emptyFolder), 'utf8');
  assert.equal(await changeFolder(app, windows, adopted, [true]), 'Now using the data in the target folder.');
  await waitFor(async () => (await shownName(app.driver)) === 'Waiting data', { what: 'the adopted data shown' });
  assert.equal(readJson(locationFile), adopted);
  assert.equal(existsSync(primaryIn(emptyFolder)), false, 'the left folder has no primary file');
  const kept = backupsIn(emptyFolder);
  assert.equal(kept.length, 1, 'one safety backup in the left folder');
  assert.equal(readFileSync(path.join(emptyFolder, kept[0]), 'utf8'), leftBehind, 'it holds the replaced file');

  // 3. A folder with data, declined and then replaced: the current data is
  //    written there and the target's own file is kept as a safety backup.
  const replaced = folderWithData(profile.root, 'replaced', primaryIn(adopted), 'Data to be replaced');
  const targetFile = readFileSync(primaryIn(replaced), 'utf8');
  assert.equal(await changeFolder(app, windows, replaced, [false, true]), 'Primary data was moved to the new location.');
  assert.equal(readJson(primaryIn(replaced))?.data.appData.profileName, 'Waiting data');
  assert.equal(readJson(locationFile), replaced);
  assert.equal(existsSync(primaryIn(adopted)), false, 'the left folder has no primary file');
  const targetBackups = backupsIn(replaced);
  assert.equal(targetBackups.length, 1, 'one safety backup in the target folder');
  assert.equal(readFileSync(path.join(replaced, targetBackups[0]), 'utf8'), targetFile, "it holds the target's own file");

  // 4. After a restart the app opens on the last chosen folder.
  await app.close();
  app = await startDesktop(profile);
  await waitFor(async () => (await shownName(app.driver)) === 'Waiting data', { what: 'the chosen folder after a restart' });
  assert.equal(existsSync(profile.primaryFile), false, 'the default folder stays unused');
  console.log('data folder app test passed');
} finally {
  await app.close();
  profile.remove();
}
