// Two profiles whose data folders are kept in sync by two real Syncthing
// instances on loopback (no discovery, no relays): a change on one window
// shows in the other without a restart, and an engine conflict copy is
// merged and set aside. Every wait is on a condition.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { dismissWelcome, renameProfile, startDesktop } from '../lib/desktop.mjs';

const FOLDER_ID = 'wendmoor-data';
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

function stopEngines() {
  for (const engine of engines) {
    if (engine.process.exitCode === null && engine.process.signalCode === null) engine.process.kill('SIGKILL');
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
  writeFileSync(path.join(engine.profile.dataFolder, '.stignore'), '.wendmoor.lock\n.wendmoor-data.json.tmp\n');
  writeFileSync(path.join(engine.home, 'config.xml'), engineConfig(engine, peer, engine.profile.dataFolder));
  engine.log = path.join(engine.profile.root, 'syncthing.log');
  engine.process = spawn(
    'syncthing',
    ['serve', `--home=${engine.home}`, '--no-browser', '--no-restart', '--no-upgrade', `--logfile=${engine.log}`],
    {
      env: { ...process.env, ...engine.profile.env, STNODEFAULTFOLDER: '1', STNOUPGRADE: '1', STNORESTART: '1' },
      stdio: 'ignore',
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

  // A starts first and writes the new schedule; B starts once it has A's file.
  appA = await startDesktop(profileA);
  await dismissWelcome(appA.driver);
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
  assert.ok(notice.includes('Updated from another device'), notice);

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

  console.log('two-machines test passed');
} finally {
  await appA?.close().catch(() => {});
  await appB?.close().catch(() => {});
  stopEngines();
  profileA.remove();
  profileB.remove();
}
