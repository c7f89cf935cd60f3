// Two profiles whose data folders are kept in sync by two real Syncthing
// instances on loopback (no discovery, no relays): a change on one window
// shows in the other without a restart; edits made on both sides while the
// engines were apart converge, an edit beats a delete of the same event, and
// an engine conflict copy is merged and set aside. Every wait is on a
// condition.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { runnerImport } from 'vite';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { renameProfile, startDesktop } from '../lib/desktop.mjs';
import { completeData, envelope } from '../lib/weekFixture.mjs';

const FOLDER_ID = 'wendmoor-data';
// The schedule's language; WENDMOOR_LANGUAGE=zh-CN runs the same story in Chinese.
const LANGUAGE = process.env.WENDMOOR_LANGUAGE === 'zh-CN' ? 'zh-CN' : 'en';
const root = path.resolve(import.meta.dirname, '../../..');
const { resources } = (await runnerImport(path.join(root, 'ui/locales/index.ts'))).module;
const text = resources[LANGUAGE];
const fill = (template, value) => template.replace(/\{\{value\}\}/, value);
if (LANGUAGE === 'en') {
  assert.equal(text.common.sync.updated, 'Updated from another device');
  assert.equal(text.common.editorClosed.event, 'The event you were editing was removed on another device');
}
const API_KEY = 'wendmoor-e2e-key';

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

function escapeXml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// A whole configuration: loopback only, the peer at a static address, no
// discovery, relays, NAT, usage reports or upgrades; the folder watched with
// a short delay.
function engineConfig(self, peer, folder) {
  const device = (d) => `<device id="${d.id}" name="${d.name}" compression="metadata" introducer="false">
        <address>tcp://127.0.0.1:${d.listenPort}</address>
        <autoAcceptFolders>false</autoAcceptFolders>
    </device>`;
  return `<configuration version="36">
    <folder id="${FOLDER_ID}" label="Wendmoor" path="${escapeXml(folder)}" type="sendreceive" rescanIntervalS="60" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
        <device id="${self.id}"></device>
        <device id="${peer.id}"></device>
        <minDiskFree unit="%">0</minDiskFree>
        <versioning></versioning>
        <markerName>.stfolder</markerName>
        <maxConflicts>10</maxConflicts>
    </folder>
    ${device(self)}
    ${device(peer)}
    <gui enabled="true" tls="false">
        <address>127.0.0.1:${self.guiPort}</address>
        <apikey>${API_KEY}</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${self.listenPort}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <startBrowser>false</startBrowser>
        <urAccepted>-1</urAccepted>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <crashReportingEnabled>false</crashReportingEnabled>
        <setLowPriority>false</setLowPriority>
    </options>
</configuration>
`;
}

const engines = [];

// Each engine runs in a process group of its own: the whole group goes, so
// no engine process outlives the test, whatever it started.
function stopEngines() {
  for (const engine of engines) {
    try {
      process.kill(-engine.process.pid, 'SIGKILL');
    } catch {
      /* already gone */
    }
  }
}
// Whatever way this test ends, no engine is left running.
process.on('exit', stopEngines);
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));

async function rest(engine, route, init = {}) {
  const response = await fetch(`http://127.0.0.1:${engine.guiPort}/rest/${route}`, {
    ...init,
    headers: { 'X-API-Key': API_KEY, ...(init.headers ?? {}) },
  });
  if (!response.ok) throw new Error(`${route}: ${response.status}`);
  const text = await response.text();
  return text ? JSON.parse(text) : null;
}

async function prepareEngine(profile, name) {
  const home = path.join(profile.root, 'syncthing');
  execFileSync('syncthing', ['generate', `--home=${home}`, '--no-default-folder'], { env: { ...process.env, ...profile.env }, stdio: 'ignore' });
  const id = execFileSync('syncthing', ['serve', `--home=${home}`, '--device-id'], { encoding: 'utf8' }).trim();
  return { name, home, id, profile, guiPort: await freePort(), listenPort: await freePort() };
}

function startEngine(engine, peer) {
  mkdirSync(engine.profile.dataFolder, { recursive: true });
  // The README's hint: the save's temporary file stays on each machine.
  writeFileSync(path.join(engine.profile.dataFolder, '.stignore'), '.wendmoor-data.json.tmp\n');
  writeFileSync(path.join(engine.home, 'config.xml'), engineConfig(engine, peer, engine.profile.dataFolder));
  engine.log = path.join(engine.profile.root, 'syncthing.log');
  engine.process = spawn(
    'syncthing',
    ['serve', `--home=${engine.home}`, '--no-browser', '--no-restart', '--no-upgrade', `--logfile=${engine.log}`],
    {
      // No monitor process: the engine is the process started here.
      env: { ...process.env, ...engine.profile.env, STNODEFAULTFOLDER: '1', STNOUPGRADE: '1', STNORESTART: '1', STNOMONITOR: '1' },
      stdio: 'ignore',
      detached: true,
    },
  );
  engines.push(engine);
}

// The element's text whether or not it is on screen (the sidebar may be folded).
const textOf = (driver, selector) =>
  driver.executeScript('return document.querySelector(arguments[0])?.textContent ?? ""', selector);

const readDocument = (profile) => JSON.parse(readFileSync(profile.primaryFile, 'utf8'));
const profileNameOf = (profile) => {
  try {
    return readDocument(profile).data.appData.profileName;
  } catch {
    return null;
  }
};

const eventsOf = (profile) => {
  try {
    return readDocument(profile).data.appData.events;
  } catch {
    return null;
  }
};
const titleIn = (profile, id) => eventsOf(profile)?.find((e) => e.id === id)?.title;
const byId = (events) => [...events].sort((a, b) => a.id.localeCompare(b.id));

const now = new Date();
const today = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
const eventId = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const [FIRST, SECOND, THIRD] = [1, 2, 3].map(eventId);
const seeded = [
  { id: FIRST, date: today, start: '09:00', duration: 60, title: 'Walk', type: 'health', note: '' },
  { id: SECOND, date: today, start: '11:00', duration: 60, title: 'Read', type: 'life', note: '' },
  { id: THIRD, date: today, start: '15:00', duration: 60, title: 'Garden', type: 'rest', note: '' },
];

// The week's block of an event, as drawn now; null when there is none.
const blockText = (driver, id) =>
  driver.executeScript(
    'const b = document.querySelector(`[data-block-source="${arguments[0]}"]`); return b ? b.textContent : null;',
    id,
  );

async function openEditor(driver, id) {
  const block = await waitFor(async () => (await driver.findElements(By.css(`[data-block-source="${id}"]`)))[0], {
    what: `the block of ${id}`,
  });
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', block);
  await block.click();
  return waitFor(async () => (await driver.findElements(By.css('.event-editor')))[0], { what: 'the event editor' });
}

async function renameEvent(driver, id, title) {
  const editor = await openEditor(driver, id);
  const input = editor.findElement(By.css('input'));
  await input.sendKeys(Key.chord(Key.CONTROL, 'a'));
  await input.sendKeys(Key.BACK_SPACE);
  await input.sendKeys(title, Key.ENTER);
  await waitFor(async () => (await driver.findElements(By.css('.event-editor'))).length === 0, { what: 'the editor to close' });
}

async function deleteEvent(driver, id) {
  const editor = await openEditor(driver, id);
  await editor.findElement(By.css('.button.danger')).click();
  await waitFor(async () => (await driver.findElements(By.css('.event-editor'))).length === 0, { what: 'the editor to close' });
}

// Remembers whether the save state ever showed an error (the conflict screen's way in).
const watchSaveState = (driver) =>
  driver.executeScript(`
    window.__sawSaveError = false;
    const node = document.querySelector('[data-testid="save-state"]');
    const look = () => { if (node.dataset.state === 'error') window.__sawSaveError = true; };
    look();
    new MutationObserver(look).observe(node, { attributes: true });`);
const sawSaveError = (driver) => driver.executeScript('return window.__sawSaveError === true');
const saveStateOf = (driver) =>
  driver.executeScript('return document.querySelector(\'[data-testid="save-state"]\')?.dataset.state ?? ""');

// Pictures for a person to look at, when WENDMOOR_SHOTS names a folder.
async function shot(app, name) {
  const folder = process.env.WENDMOOR_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  // The window in front is painted at once; the one behind may lag a frame or two.
  await app.driver.switchTo().window(await app.driver.getWindowHandle());
  await app.driver
    .executeAsyncScript('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));')
    .catch(() => {});
  writeFileSync(path.join(folder, `${LANGUAGE}-${name}.png`), await app.driver.takeScreenshot(), 'base64');
}

async function openDataSettings(driver) {
  await driver.findElement(By.xpath(`//aside//button[normalize-space()='${text.settings.nav}']`)).click();
  const row = await waitFor(async () => (await driver.findElements(By.xpath(`//button[contains(., '${text.settings.dataManagement}')]`)))[0], {
    what: 'the data row',
  });
  await row.click();
}

// Engines apart: each stops talking to its peer until resumed.
async function pauseEngines(a, b) {
  await rest(a, `system/pause?device=${b.id}`, { method: 'POST' });
  await rest(b, `system/pause?device=${a.id}`, { method: 'POST' });
  await waitFor(async () => !(await rest(a, 'system/connections')).connections[b.id]?.connected, { what: 'the engines to part' });
  await waitFor(async () => !(await rest(b, 'system/connections')).connections[a.id]?.connected, { what: 'the engines to part' });
}

// Each engine has taken in its own side's edit (the scan answers once done),
// so the two meet with two versions of the file, as after a day apart.
async function resumeEngines(a, b) {
  await rest(a, `db/scan?folder=${FOLDER_ID}`, { method: 'POST' });
  await rest(b, `db/scan?folder=${FOLDER_ID}`, { method: 'POST' });
  await rest(a, `system/resume?device=${b.id}`, { method: 'POST' });
  await rest(b, `system/resume?device=${a.id}`, { method: 'POST' });
}

// Both files hold the same events and both windows show the expected titles.
async function converged(profiles, apps, titles) {
  await waitFor(
    () => {
      const [left, right] = profiles.map(eventsOf);
      if (left === null || right === null) return false;
      for (const [id, title] of Object.entries(titles)) {
        if (title === null ? left.some((e) => e.id === id) : left.find((e) => e.id === id)?.title !== title) return false;
      }
      try {
        assert.deepEqual(byId(left), byId(right));
        return true;
      } catch {
        return false;
      }
    },
    { what: `both files to hold ${JSON.stringify(titles)}`, timeout: 180000, interval: 250 },
  );
  for (const app of apps) {
    for (const [id, title] of Object.entries(titles)) {
      await waitFor(async () => {
        const text = await blockText(app.driver, id);
        return title === null ? text === null : text?.includes(title);
      }, { what: `the window to show ${id} as ${title}`, timeout: 60000 });
    }
  }
}

const profileA = makeProfile('wendmoor-sync-a-');
const profileB = makeProfile('wendmoor-sync-b-');
let appA = null;
let appB = null;
try {
  const engineA = await prepareEngine(profileA, 'a');
  const engineB = await prepareEngine(profileB, 'b');
  startEngine(engineA, engineB);
  startEngine(engineB, engineA);
  await waitFor(async () => (await rest(engineA, 'system/connections')).connections[engineB.id]?.connected, {
    what: `the two engines to connect (${engineA.log})`,
    timeout: 120000,
    interval: 500,
  });

  // A holds the schedule first; B starts once it has A's file.
  writeFileSync(profileA.primaryFile, JSON.stringify(envelope(completeData({ events: seeded }, LANGUAGE)), null, 2));
  appA = await startDesktop(profileA);
  await waitFor(() => existsSync(profileB.primaryFile), { what: "A's file to reach B", timeout: 120000, interval: 250 });
  appB = await startDesktop(profileB);
  await waitFor(async () => (await appB.driver.findElements(By.css('[data-testid="profile-name"]'))).length > 0, {
    what: 'B to show its schedule',
  });

  // An edit on A appears in B's open window, without a restart.
  await renameProfile(appA.driver, 'Planned on A');
  await waitFor(() => profileNameOf(profileB) === 'Planned on A', { what: "A's edit to reach B's folder", timeout: 120000, interval: 250 });
  await waitFor(async () => (await textOf(appB.driver, '[data-testid="profile-name"]')).includes('Planned on A'), {
    what: "A's edit to show in B's window",
    timeout: 60000,
  });
  const notice = await waitFor(() => textOf(appB.driver, '[data-testid="sync-notice"]'), { what: 'the notice on B' });
  assert.ok(notice.includes(text.common.sync.updated), notice);
  await shot(appB, 'b-updated');
  await watchSaveState(appA.driver);
  await watchSaveState(appB.driver);

  // Different events edited on both sides while the engines are apart: once
  // they meet, both files and both windows hold both edits.
  await pauseEngines(engineA, engineB);
  await renameEvent(appA.driver, FIRST, 'Walk by the river');
  await renameEvent(appB.driver, SECOND, 'Read two chapters');
  await waitFor(() => titleIn(profileA, FIRST) === 'Walk by the river', { what: "A's edit in A's file" });
  await waitFor(() => titleIn(profileB, SECOND) === 'Read two chapters', { what: "B's edit in B's file" });
  assert.equal(titleIn(profileB, FIRST), 'Walk', "A's edit waits while the engines are apart");
  await resumeEngines(engineA, engineB);
  await converged([profileA, profileB], [appA, appB], { [FIRST]: 'Walk by the river', [SECOND]: 'Read two chapters' });

  // One side edits an event the other deletes: the edited event stays on both.
  await pauseEngines(engineA, engineB);
  await renameEvent(appA.driver, THIRD, 'Garden, the roses');
  await deleteEvent(appB.driver, THIRD);
  await waitFor(() => titleIn(profileA, THIRD) === 'Garden, the roses', { what: "A's edit in A's file" });
  await waitFor(() => eventsOf(profileB)?.every((e) => e.id !== THIRD), { what: "B's delete in B's file" });
  await resumeEngines(engineA, engineB);
  await converged([profileA, profileB], [appA, appB], {
    [FIRST]: 'Walk by the river',
    [SECOND]: 'Read two chapters',
    [THIRD]: 'Garden, the roses',
  });
  await shot(appA, 'a-converged');
  await shot(appB, 'b-converged');

  // The same field changed differently on both sides: both files end with one
  // value, and the machine that merged lists the other for review; taking it
  // there reaches the other machine.
  await pauseEngines(engineA, engineB);
  await renameEvent(appA.driver, THIRD, 'Garden, weeding');
  await renameEvent(appB.driver, THIRD, 'Garden, pruning');
  await waitFor(() => titleIn(profileA, THIRD) === 'Garden, weeding', { what: "A's edit in A's file" });
  await waitFor(() => titleIn(profileB, THIRD) === 'Garden, pruning', { what: "B's edit in B's file" });
  await resumeEngines(engineA, engineB);
  const merged3 = await waitFor(
    () => {
      const [left, right] = [eventsOf(profileA), eventsOf(profileB)];
      if (!left || !right) return null;
      try {
        assert.deepEqual(byId(left), byId(right));
      } catch {
        return null;
      }
      const title = left.find((e) => e.id === THIRD)?.title;
      return ['Garden, weeding', 'Garden, pruning'].includes(title) ? title : null;
    },
    { what: 'both files to agree on the garden', timeout: 180000, interval: 250 },
  );
  const setAside = merged3 === 'Garden, weeding' ? 'Garden, pruning' : 'Garden, weeding';
  const decisionsIn = (app) => textOf(app.driver, '[data-testid="merge-decision"]');
  await openDataSettings(appA.driver);
  await openDataSettings(appB.driver);
  const reviewer = await waitFor(
    async () => {
      for (const app of [appA, appB]) if ((await decisionsIn(app)).includes(setAside)) return app;
      return null;
    },
    { what: 'the value set aside in a review list', timeout: 60000 },
  );
  const reviewText = await decisionsIn(reviewer);
  const [kept, other] = [fill(text.settings.mergeDecisions.kept, merged3), fill(text.settings.mergeDecisions.other, setAside)];
  assert.ok(reviewText.includes(kept) && reviewText.includes(other), reviewText);
  await shot(reviewer, 'review-list');
  await reviewer.driver.findElement(By.css('[data-testid="merge-decision"] button')).click();
  await waitFor(() => titleIn(profileA, THIRD) === setAside && titleIn(profileB, THIRD) === setAside, {
    what: 'the value taken from the review list on both machines',
    timeout: 180000,
    interval: 250,
  });
  for (const app of [appA, appB]) await app.driver.findElement(By.xpath(`//aside//button[normalize-space()='${text.calendar.nav}']`)).click();

  // An editor open on A over an event B deletes closes, saying why.
  await openEditor(appA.driver, SECOND);
  await deleteEvent(appB.driver, SECOND);
  await waitFor(async () => (await appA.driver.findElements(By.css('.event-editor'))).length === 0, {
    what: "A's editor over the deleted event to close",
    timeout: 120000,
    interval: 250,
  });
  assert.equal(await textOf(appA.driver, '[data-testid="editor-closed"]'), text.common.editorClosed.event);
  await shot(appA, 'a-editor-closed');

  for (const app of [appA, appB]) {
    assert.equal(await sawSaveError(app.driver), false, 'no save met the conflict screen');
    await waitFor(async () => (await saveStateOf(app.driver)) === 'saved', { what: 'both windows to be saved' });
  }

  // The engine keeps both versions of a file changed on both sides as a
  // conflict copy; B merges it in, saves, and sets the copy aside.
  const current = readDocument(profileB);
  const copyName = 'wendmoor-data.sync-conflict-20261215-101500-ABCDEFG.json';
  const copy = structuredClone(current);
  copy.revision = 'from-the-other-side';
  copy.savedAt = new Date(Date.parse(current.savedAt) + 1000).toISOString();
  copy.data.appData.events.push({
    id: 'made-on-the-other-side',
    date: '2026-12-16',
    start: '09:00',
    duration: 60,
    title: 'Kept from the copy',
    type: 'life',
    note: '',
  });
  writeFileSync(path.join(profileB.dataFolder, copyName), JSON.stringify(copy, null, 2));
  await waitFor(() => existsSync(path.join(profileB.dataFolder, 'merged-conflicts', copyName)), {
    what: 'the copy to be set aside',
    timeout: 60000,
  });
  assert.equal(existsSync(path.join(profileB.dataFolder, copyName)), false);
  const merged = readDocument(profileB);
  assert.ok(merged.data.appData.events.some((e) => e.id === 'made-on-the-other-side'), 'the copy was merged');
  assert.equal(merged.data.appData.profileName, 'Planned on A', 'the merge kept what was there');
  // And A, through the engine, ends up with the same records.
  await waitFor(
    () => readDocument(profileA).data.appData.events.some((e) => e.id === 'made-on-the-other-side'),
    { what: 'the merged file to reach A', timeout: 120000, interval: 250 },
  );
  assert.ok(!readdirSync(profileA.dataFolder).some((name) => name.includes('conflict') && name.endsWith('.json')));
  // The lock between writers is the folder itself: no file of ours for the engine to copy.
  for (const profile of [profileA, profileB]) {
    assert.equal(existsSync(path.join(profile.dataFolder, '.wendmoor.lock')), false, 'no lock file in a synced folder');
  }

  console.log('two-machines test passed');
} finally {
  await appA?.close().catch(() => {});
  await appB?.close().catch(() => {});
  stopEngines();
  profileA.remove();
  profileB.remove();
}
