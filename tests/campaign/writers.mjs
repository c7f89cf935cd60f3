// Two profiles on one data folder, each saving as fast as it can while a
// third process keeps reading: no read ever sees a torn file, and every save
// that was acknowledged is either still the file's or was followed by a save
// that knew it (no write lost without a conflict).
import { existsSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { check, invoke, makeProfile, random, useDataFolder } from './lib.mjs';

function envelope(revision, writer, serial, rng) {
  const events = Array.from({ length: 200 + rng.int(200) }, (_, i) => ({
    id: `${writer}-${serial}-${i}`,
    title: `Stretch ${i} of ${writer}`,
    date: '2026-12-15',
    start: '09:00',
    duration: 15 + rng.int(120),
    type: 'rest',
    note: '',
  }));
  return {
    formatVersion: 1,
    appVersion: '0.0.0',
    documentType: 'primary',
    savedAt: new Date().toISOString(),
    revision,
    data: { appData: { profileName: writer, events }, guideState: { runs: {}, dismissedInvites: [] }, languagePreference: 'en' },
  };
}

async function currentRevision(env, seed, tally) {
  const loaded = await invoke(env, 'load_primary_document');
  check(loaded.code === 0, seed, `a load failed: ${loaded.stderr}`);
  tally.reads += 1;
  return JSON.parse(loaded.stdout).document?.revision ?? null;
}

async function writer(name, profile, seed, until, saves, tally) {
  const rng = random(seed ^ name.charCodeAt(0));
  let known = await currentRevision(profile.env, seed, tally);
  for (let serial = 0; Date.now() < until; serial += 1) {
    const revision = `${name}-${serial}`;
    const document = envelope(revision, name, serial, rng);
    const args = known === null ? { document, force: false } : { document, expectedRevision: known, force: false };
    const outcome = await invoke(profile.env, 'save_primary_document', args);
    if (outcome.code === 0) {
      saves.push({ expected: known, revision });
      known = revision;
      tally.saved += 1;
    } else {
      check(outcome.stderr.includes('REVISION_CONFLICT'), seed, `${revision}: a save failed other than by a conflict: ${outcome.stderr}`);
      // As the user's "Reload disk data" would: take the other's file and go on.
      tally.conflicts += 1;
      known = await currentRevision(profile.env, seed, tally);
    }
  }
}

async function reader(profile, seed, until, tally) {
  while (Date.now() < until) await currentRevision(profile.env, seed, tally);
}

export async function run({ seed, seconds }) {
  const folder = makeProfile('wendmoor-campaign-folder-');
  const shared = path.join(folder.root, 'shared');
  const profiles = ['a', 'b', 'r'].map(() => makeProfile('wendmoor-campaign-writer-'));
  for (const profile of profiles) useDataFolder(profile, shared);
  const tally = { saved: 0, conflicts: 0, reads: 0 };
  const saves = [];
  try {
    const until = Date.now() + seconds * 1000;
    await Promise.all([
      writer('a', profiles[0], seed, until, saves, tally),
      writer('b', profiles[1], seed, until, saves, tally),
      reader(profiles[2], seed, until, tally),
    ]);
    // The acknowledged saves form one chain from the empty folder to the file.
    const byExpected = new Map();
    for (const save of saves) {
      check(!byExpected.has(save.expected), seed, `two saves were both accepted over ${save.expected}: one of them was lost without a conflict`);
      byExpected.set(save.expected, save.revision);
    }
    let at = null;
    let steps = 0;
    while (byExpected.has(at)) {
      at = byExpected.get(at);
      steps += 1;
    }
    check(steps === saves.length, seed, `only ${steps} of ${saves.length} acknowledged saves follow one another`);
    const final = await currentRevision(profiles[2].env, seed, tally);
    check(final === at, seed, `the file holds ${final}, not the last acknowledged save ${at}`);
    const strays = readdirSync(shared).filter((name) => name.includes('.tmp') || name.startsWith('.wendmoor-data'));
    check(strays.length === 0, seed, `temporary files were left behind: ${strays.join(', ')}`);
    check(existsSync(path.join(shared, 'wendmoor-data.json')), seed, 'no data file');
  } finally {
    for (const profile of [folder, ...profiles]) profile.remove();
  }
  return tally;
}
