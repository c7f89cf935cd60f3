// Start-up benchmark: starts the bare web-view page (build/host/startup_baseline)
// and the app alternately, each in fresh XDG folders, and reports medians of
// spawn → first script, spawn → the week drawn, spawn → ready (the whole
// document loaded; the baseline's first script) and the summed proportional
// set size of all their processes two seconds after ready.
// Both programs print "bench-mark NAME NANOSECONDS" (monotonic clock); the
// app does so only with WENDMOOR_BENCH set.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { runnerImport } from 'vite';
import { processTree, pssKiB } from './processes.mjs';

const root = path.resolve(import.meta.dirname, '..');
const APP_ID = 'app.wendmoor.desktop';
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] !== undefined ? args[i + 1] : fallback;
};
const runs = Number(option('--runs', '7'));
const documents = option('--documents', 'empty,ten-year').split(',');
const settleMs = 2000;
const FILE_SETTLE_MS = 2100;
const timeoutMs = 120_000;
// The app starts twice per run: first with a fresh profile, as after an
// installation (no start view yet), then as every later start, with the
// start view the first one kept. It reports the week drawn ("week-drawn",
// from the start view when there is one) and the whole document in and
// usable ("ready").
const appBinary = process.env.WENDMOOR_BINARY ?? path.join(root, 'build/wendmoor');
const programs = {
  baseline: { binary: path.join(root, 'build/host/startup_baseline'), readyMark: 'first-script' },
  first: { binary: appBinary, readyMark: 'ready' },
  app: { binary: appBinary, readyMark: 'ready' },
};
const START_VIEW_TIMEOUT_MS = 30_000;

// --- documents ---------------------------------------------------------------

// Members in ascending order, two-space indent, no final newline: the data file's own format.
function fileText(value) {
  const sorted = (v) =>
    Array.isArray(v)
      ? v.map(sorted)
      : v !== null && typeof v === 'object'
        ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, sorted(v[k])]))
        : v;
  return JSON.stringify(sorted(value), null, 2);
}

const { START_VIEW_MIN_EVENTS } = (await runnerImport(path.join(root, 'core/startView.ts'))).module;

async function documentTexts() {
  const load = async (file) => (await runnerImport(path.join(root, 'core', file))).module;
  const [{ heavyUserData, closedGuideState }, { createEnvelope, parseEnvelope }] = await Promise.all([
    load('sampleData.ts'),
    load('envelope.ts'),
  ]);
  // A closed guide, so neither document shows a welcome or checklist first.
  const guideState = closedGuideState();
  const heavy = heavyUserData().appData;
  const datasets = {
    empty: {
      events: [],
      projects: [],
      priorities: [],
      profileName: 'Bench',
      calendarDisplay: { start: '07:00', end: '22:00' },
    },
    'ten-year': heavy,
  };
  const texts = {};
  for (const name of documents) {
    const envelope = createEnvelope(
      { appData: datasets[name], guideState, languagePreference: 'en' },
      'primary',
      { now: new Date('2026-05-06T08:00:00.000Z'), newRevision: () => '8f14e45f-ceea-4a7b-9e2d-000000000001' },
    );
    parseEnvelope(JSON.parse(JSON.stringify(envelope)));
    texts[name] = { text: fileText(envelope), events: datasets[name].events.length };
  }
  return texts;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A fresh profile for one program, with the document written for the app.
async function prepare(kind, document) {
  const dir = mkdtempSync(path.join(tmpdir(), `wendmoor-bench-${kind}-`));
  const env = {
    ...process.env,
    HOME: path.join(dir, 'home'),
    XDG_CONFIG_HOME: path.join(dir, 'config'),
    XDG_DATA_HOME: path.join(dir, 'share'),
    XDG_STATE_HOME: path.join(dir, 'state'),
    XDG_CACHE_HOME: path.join(dir, 'cache'),
    XDG_RUNTIME_DIR: path.join(dir, 'runtime'),
    NO_AT_BRIDGE: '1',
    LANG: 'en_US.UTF-8',
    WENDMOOR_BENCH: '1',
  };
  for (const key of ['HOME', 'XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_STATE_HOME', 'XDG_CACHE_HOME', 'XDG_RUNTIME_DIR'])
    mkdirSync(env[key], { recursive: true, mode: 0o700 });
  if (kind !== 'baseline') {
    const folder = path.join(env.XDG_DATA_HOME, APP_ID, 'data');
    mkdirSync(folder, { recursive: true });
    writeFileSync(path.join(folder, 'wendmoor-data.json'), document.text);
    // A user's file was written in an earlier session; the window does not
    // read again a file whose times were settled when it was loaded.
    await sleep(FILE_SETTLE_MS);
  }
  return { dir, env };
}

async function runOnce(kind, document) {
  const { dir, env } = await prepare(kind, document);
  try {
    if (kind === 'app' && document.events >= START_VIEW_MIN_EVENTS) {
      // The earlier start that keeps the start view; not measured. A short
      // document gets none, and every start of it is a first start.
      const viewFile = path.join(env.XDG_DATA_HOME, APP_ID, 'start-view.json');
      await start(programs.app, env, { until: () => existsSync(viewFile), timeout: START_VIEW_TIMEOUT_MS });
    }
    return await start(programs[kind], env, { measure: true });
  } finally {
    await sleep(200);
    rmSync(dir, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

// One start of a program, until its ready mark and the settle time after it
// (measured), or until `until` holds; then it is closed.
async function start(program, env, { measure = false, until, timeout = timeoutMs }) {
  const marks = {};
  const sequence = [];
  const started = process.hrtime.bigint();
  const child = spawn(program.binary, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr = (stderr + chunk).slice(-4000)));
  let buffer = '';
  let onReady;
  const ready = new Promise((resolve) => (onReady = resolve));
  child.stdout.on('data', (chunk) => {
    buffer += chunk;
    let newline;
    while ((newline = buffer.indexOf('\n')) >= 0) {
      const line = buffer.slice(0, newline);
      buffer = buffer.slice(newline + 1);
      const match = /^bench-mark (\S+) (\d+)$/.exec(line);
      if (!match) continue;
      const at = Number(BigInt(match[2]) - started) / 1e6;
      sequence.push([match[1], at]);
      // First occurrence of each mark; a later save repeats command marks.
      if (!(match[1] in marks) && !match[1].includes('=')) marks[match[1]] = at;
      if (match[1] === program.readyMark) onReady();
    }
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const polled = async () => {
    while (!until()) await sleep(50);
  };
  const outcome = await Promise.race([
    until ? polled().then(() => 'ready') : ready.then(() => 'ready'),
    exited.then(() => 'exited'),
    sleep(timeout).then(() => 'timeout'),
  ]);
  let pss = NaN;
  let processes = 0;
  if (outcome === 'ready' && measure) {
    await sleep(settleMs);
    const tree = processTree(child.pid);
    processes = tree.length;
    pss = tree.reduce((sum, pid) => sum + pssKiB(pid), 0) / 1024;
  }
  const tree = processTree(child.pid);
  child.kill('SIGTERM');
  const closed = await Promise.race([exited.then(() => true), sleep(10_000).then(() => false)]);
  for (const pid of tree) {
    try {
      process.kill(pid, closed && pid !== child.pid ? 'SIGTERM' : 'SIGKILL');
    } catch {}
  }
  if (outcome !== 'ready') throw new Error(`${path.basename(program.binary)} did not get ready (${outcome}); stderr:\n${stderr}`);
  return {
    marks,
    save: saveSplit(sequence),
    firstScript: marks['first-script'],
    drawn: marks['week-drawn'] ?? marks[program.readyMark],
    ready: marks[program.readyMark],
    pss,
    processes,
  };
}

// A save seen before the end of the run (the app writes at start only data
// that changed on loading): the page's synchronous part (serialising and posting the
// message, timed by the page), the host's handler of the message on the main
// thread, then parsing the message and running the command up to the reply.
// Without a "message-queued" mark (an older host) the whole command ran in
// the handler, on the main thread.
function saveSplit(sequence) {
  const index = (name, from = 0) => sequence.findIndex(([n], i) => i >= from && n === name);
  const start = index('save-start');
  if (start < 0) return undefined;
  const posted = sequence.findIndex(([n], i) => i >= start && n.startsWith('save-posted-after-ms='));
  const command = index('command:save_primary_document', start);
  const replied = index('replied:save_primary_document', command);
  if (posted < 0 || command < 0 || replied < 0) return undefined;
  let message = command;
  while (message > start && sequence[message][0] !== 'message') message -= 1;
  const queued = index('message-queued', message);
  const at = (i) => sequence[i][1];
  return {
    // Timed by the page itself: its message waits while the host is busy.
    page: Number(sequence[posted][0].split('=')[1]),
    hostMain: queued >= 0 && queued < command ? at(queued) - at(message) : at(replied) - at(message),
    hostParse: at(command) - at(message),
    hostCommand: at(replied) - at(command),
  };
}

// --- report ------------------------------------------------------------------

const median = (values) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const fixed = (v, d = 0) => (Number.isFinite(v) ? v.toFixed(d) : '—');

const texts = await documentTexts();
console.log(`runs: ${runs} each, alternating; load average at start: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
for (const name of documents) {
  const document = texts[name];
  console.log(`\n== ${name} document: ${document.events} events, ${(Buffer.byteLength(document.text) / 1e6).toFixed(2)} MB`);
  const results = { baseline: [], first: [], app: [] };
  for (let i = 0; i < runs; i += 1) {
    // ABBA order, so no program always runs first.
    const order = i % 2 === 0 ? ['baseline', 'first', 'app'] : ['app', 'first', 'baseline'];
    for (const kind of order) results[kind].push(await runOnce(kind, document));
    process.stdout.write('.');
  }
  process.stdout.write('\n');
  const m = (kind, pick) => median(results[kind].map(pick));
  const b = m('baseline', (r) => r.firstScript);
  const memory = (r) => r.pss;
  // Times against the baseline's first script, memory against its memory.
  const row = (label, pick, against, digits = 0) => {
    const cells = ['baseline', 'first', 'app'].map((kind) => fixed(m(kind, pick), digits).padStart(9));
    const ratios = ['first', 'app'].map((kind) => fixed(m(kind, pick) / m('baseline', against), 2).padStart(7));
    console.log(`${label.padEnd(36)} ${cells.join(' ')} ${ratios.join(' ')}`);
  };
  const firstScript = (r) => r.firstScript;
  console.log(`${'median (ratios ÷ baseline)'.padEnd(36)} ${['baseline', 'first', 'later'].map((k) => k.padStart(9)).join(' ')} ${['first', 'later'].map((k) => k.padStart(7)).join(' ')}`);
  row('spawn → first script (ms)', firstScript, firstScript);
  row('spawn → week drawn (ms)', (r) => r.drawn, firstScript);
  row('spawn → whole document in (ms)', (r) => r.ready, firstScript);
  row('memory, PSS of all processes (MB)', memory, memory, 1);
  console.log('first: a fresh profile, no start view yet; later: every later start, with the start view the first kept');
  const memoryRatio = m('app', memory) / m('baseline', memory);
  console.log(`bench-result start-ratio-${name} ${fixed(m('app', (r) => r.drawn) / b, 2)}`);
  console.log(`bench-result start-usable-ratio-${name} ${fixed(m('app', (r) => r.ready) / b, 2)}`);
  console.log(`bench-result start-first-ratio-${name} ${fixed(m('first', (r) => r.drawn) / b, 2)}`);
  console.log(`bench-result memory-ratio-${name} ${fixed(memoryRatio, 2)}`);
  console.log(`processes: baseline ${m('baseline', (r) => r.processes)}, app ${m('app', (r) => r.processes)}`);
  const names = [...new Set(results.app.flatMap((r) => Object.keys(r.marks)))];
  names.sort((x, y) => median(results.app.map((r) => r.marks[x])) - median(results.app.map((r) => r.marks[y])));
  console.log('app marks, median ms after spawn:');
  for (const mark of names) console.log(`  ${mark.padEnd(40)} ${fixed(median(results.app.map((r) => r.marks[mark])), 1).padStart(8)}`);
  const saves = results.app.map((r) => r.save).filter(Boolean);
  if (saves.length > 0) {
    const m = (key) => fixed(median(saves.map((x) => x[key])), 1);
    console.log(`first save (${saves.length} runs), median ms: page serialise + post ${m('page')}; host main thread blocked ${m('hostMain')}; message → parsed ${m('hostParse')}; parsed → replied ${m('hostCommand')}`);
  }
  console.log(`  (baseline main ${fixed(median(results.baseline.map((r) => r.marks.main)), 1)})`);
}
console.log(`\nload average at end: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
