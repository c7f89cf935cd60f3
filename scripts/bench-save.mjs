// Autosave in the real app on the ten-year document of the core benchmarks:
// the longest task on the page's main thread while a save runs (WebKit has no
// Long Tasks API, so a chain of zero-delay messages measures the gaps between
// tasks), with the page's own marks (serialise, post) and the host's (main
// loop busy with the message, command thread, reply). Figures only.
//   xvfb-run -a -s "-screen 0 1400x1000x24" node scripts/bench-save.mjs [--runs N]   (after ./scripts/build)
// WENDMOOR_BINARY picks another build of the app.
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { loadavg } from 'node:os';
import path from 'node:path';
import { runnerImport } from 'vite';
import { By, Capabilities, Key, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';
import { binary, makeProfile, waitFor } from '../tests/e2e/lib/profile.mjs';
import { envelope } from '../tests/e2e/lib/weekFixture.mjs';
import { childrenOf, pssKiB } from './processes.mjs';

const root = path.resolve(import.meta.dirname, '..');
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 7;

const { heavyUserData } = (await runnerImport(path.join(root, 'core/sampleData.ts'))).module;
const text = JSON.stringify(envelope(heavyUserData()), null, 2);
const profile = makeProfile('wendmoor-bench-save-');
mkdirSync(profile.dataFolder, { recursive: true });
writeFileSync(profile.primaryFile, text);

const freePort = () =>
  new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

// The host's marks reach the driver's output: the app is its child.
const marks = [];
const port = await freePort();
const env = { ...process.env, ...profile.env, NO_AT_BRIDGE: '1', WENDMOOR_BENCH: '1' };
const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'ignore'] });
let buffer = '';
driverProcess.stdout.on('data', (chunk) => {
  buffer += chunk;
  let newline;
  while ((newline = buffer.indexOf('\n')) >= 0) {
    const match = /^bench-mark (\S+) (\d+)$/.exec(buffer.slice(0, newline));
    buffer = buffer.slice(newline + 1);
    if (match) marks.push([match[1], Number(BigInt(match[2])) / 1e6]);
  }
});
await waitFor(
  () =>
    new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => (socket.end(), resolve(true)));
      socket.on('error', () => resolve(false));
    }),
  { what: 'WebKitWebDriver to listen' },
);
const capabilities = new Capabilities({ 'webkitgtk:browserOptions': { binary, args: ['--automation'] } });
const driver = await WebDriver.createSession(new Executor(new HttpClient(`http://127.0.0.1:${port}`)), capabilities);

// The app's own process (the driver's child): what the saves leave behind in it.
const windowPss = () => {
  const [app] = childrenOf().get(driverProcess.pid) ?? [];
  return app === undefined ? NaN : pssKiB(app) / 1024;
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (v) => (Number.isFinite(v) ? v.toFixed(1) : '—');

try {
  await waitFor(async () => (await driver.findElements(By.css('[data-testid="week-grid"] [data-block]'))).length > 0, {
    what: 'the week page with the ten-year data',
    timeout: 180000,
  });
  console.log(`document: ${(Buffer.byteLength(text) / 1e6).toFixed(1)} MB; binary ${binary}; host marks so far: ${marks.length}`);
  console.log(`load average at start: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
  const rows = [];
  for (let i = 0; i < runs; i += 1) {
    const name = `Bench ${i}`;
    await driver.findElement(By.css('[data-testid="profile-name"]')).click();
    const input = await waitFor(async () => (await driver.findElements(By.id('profile-name-input')))[0], {
      what: 'the profile dialog',
    });
    await input.sendKeys(Key.chord(Key.CONTROL, 'a'));
    await input.sendKeys(Key.BACK_SPACE);
    await input.sendKeys(name);
    const repliedBefore = marks.filter(([n]) => n === 'replied:save_primary_document').length;
    // The probe: every gap between two of its messages longer than 4 ms is a
    // task (or several) that held the main thread.
    await driver.executeScript(`
      performance.clearMarks();
      const probe = { gaps: [], running: true };
      window.__saveProbe = probe;
      const channel = new MessageChannel();
      let last = performance.now();
      channel.port1.onmessage = () => {
        const now = performance.now();
        if (now - last > 4) probe.gaps.push([last, now - last]);
        last = now;
        if (probe.running) channel.port2.postMessage(null);
      };
      channel.port2.postMessage(null);`);
    // Edit → on disk: from the key that commits the change until the data
    // file is replaced (a save renames a new file over it), autosave delay included.
    const before = statSync(profile.primaryFile).ino;
    const edited = performance.now();
    await input.sendKeys(Key.ENTER);
    const onDisk = await waitFor(
      () => {
        try {
          return statSync(profile.primaryFile).ino !== before && performance.now();
        } catch {
          return false; // between the rename's two halves there is no gap, but be safe
        }
      },
      { what: 'the file to be replaced', timeout: 60000, interval: 5 },
    );
    await waitFor(() => marks.filter(([n]) => n === "replied:save_primary_document").length > repliedBefore, {
      what: 'the save',
      timeout: 60000,
      interval: 20,
    });
    await waitFor(async () => (await driver.executeScript('return document.querySelector(\'[data-testid="save-state"]\')?.textContent')) === 'Saved locally', {
      what: 'the page to show the save',
      interval: 20,
    });
    await new Promise((resolve) => setTimeout(resolve, 300));
    const page = await driver.executeScript(`
      const probe = window.__saveProbe;
      probe.running = false;
      const marks = performance.getEntriesByType('mark').filter((m) => m.name.startsWith('wendmoor:save-'));
      return { gaps: probe.gaps, marks: marks.map((m) => [m.name.slice(9), m.startTime]) };`);
    const start = page.marks.find(([n]) => n === 'save-start')?.[1];
    const during = page.gaps.filter(([at, length]) => at + length >= start);
    const value = (prefix) => Number(page.marks.find(([n]) => n.startsWith(prefix))?.[0].split('=')[1]);
    // Host marks of this save.
    const host = marks.slice(marks.findLastIndex(([n]) => n === 'save-start'));
    const at = (n) => host.find(([m]) => m === n)?.[1];
    // The document may come in parts, one message each: the longest time the
    // host's main loop spent on one of them, and the last one's queueing.
    const command = host.findIndex(([n]) => n === 'command:save_primary_document');
    let hostMain = 0;
    let queuedAt;
    host.slice(0, command).forEach(([n, t], k, list) => {
      if (n !== 'message') return;
      const queued = list.slice(k).find(([m]) => m === 'message-queued');
      if (queued) {
        hostMain = Math.max(hostMain, queued[1] - t);
        queuedAt = queued[1];
      }
    });
    rows.push({
      longest: Math.max(0, ...during.map(([, length]) => length)),
      over50: during.filter(([, length]) => length > 50).length,
      serialise: value('save-serialised-after-ms='),
      post: value('save-posted-after-ms='),
      hostMain,
      hostParse: at('command:save_primary_document') - queuedAt,
      hostCommand: at('replied:save_primary_document') - at('command:save_primary_document'),
      total: at('replied:save_primary_document') - at('save-start'),
      editToDisk: onDisk - edited,
    });
    // Where the long tasks fall: the page's last mark before each began.
    const placed = during
      .filter(([, length]) => length > 50)
      .map(([at, length]) => `${length.toFixed(0)} after ${page.marks.filter(([, t]) => t <= at).at(-1)?.[0] ?? 'the edit'}`);
    const slices = page.marks.find(([n]) => n.startsWith('save-slices-'))?.[0];
    const r = rows.at(-1);
    if (slices) console.log(`  ${slices}`);
    if (placed.length > 0) console.log(`  tasks over 50 ms: ${placed.join('; ')}`);
    console.log(
      `save ${i + 1}: longest page task ${fixed(r.longest)} ms (${r.over50} over 50 ms); page serialise ${fixed(r.serialise)} (sliced) + post ${fixed(r.post)}; host main loop on one message ${fixed(r.hostMain)}; command thread: split + parse ${fixed(r.hostParse)}, check + write + read-back ${fixed(r.hostCommand)}; start → reply ${fixed(r.total)}; edit → file replaced ${fixed(r.editToDisk)}`,
    );
  }
  // The last save is whole on disk, in the file's own format.
  const saved = readFileSync(profile.primaryFile, 'utf8');
  const sorted = (v) =>
    Array.isArray(v)
      ? v.map(sorted)
      : v !== null && typeof v === 'object'
        ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, sorted(v[k])]))
        : v;
  const parsed = JSON.parse(saved);
  if (parsed.data.appData.profileName !== `Bench ${runs - 1}` || saved !== JSON.stringify(sorted(parsed), null, 2))
    throw new Error('the data file does not hold the last save in its format');
  console.log(`data file after the saves: ${(Buffer.byteLength(saved) / 1e6).toFixed(1)} MB, in its format, ${parsed.data.appData.events.length} events`);
  const m = (key) => fixed(median(rows.map((r) => r[key]).filter(Number.isFinite)));
  console.log(
    `median of ${rows.length}: longest page task ${m('longest')} ms; serialise ${m('serialise')}; post ${m('post')}; host main ${m('hostMain')}; host parse ${m('hostParse')}; host check+write ${m('hostCommand')}; start → reply ${m('total')}; edit → file replaced ${m('editToDisk')}`,
  );
  console.log(`bench-result autosave-longest-task-ms ${m('longest')}`);
  console.log(`window process after the saves, PSS: ${fixed(windowPss())} MB`);
  console.log(`load average at end: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
} finally {
  await driver.quit().catch(() => {});
  driverProcess.kill('SIGTERM');
  profile.remove();
}
