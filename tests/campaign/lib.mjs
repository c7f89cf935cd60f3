// Shared pieces of the fault campaign: a seeded random source, the app's
// command line and a scratch profile.
import { execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { binary, makeProfile } from '../e2e/lib/profile.mjs';

export { binary, makeProfile };

// mulberry32: small, fast and the same sequence for the same seed everywhere.
export function random(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (below) => Math.floor(next() * below),
    pick: (items) => items[Math.floor(next() * items.length)],
    chance: (p) => next() < p,
  };
}

// One host command through `wendmoor --invoke`, as a promise of
// { code, stdout, stderr }; rejects only when it cannot start. The arguments travel on the
// command line, so they stay under its 128 KiB limit for one argument.
export function invoke(env, name, args) {
  return new Promise((resolve, reject) => {
    execFile(
      binary,
      ['--invoke', name, ...(args === undefined ? [] : [JSON.stringify(args)])],
      { env: { ...process.env, ...env }, maxBuffer: 1 << 30 },
      (error, stdout, stderr) => {
        // The program could not be started at all: not an answer of the host.
        if (error && typeof error.code === 'string') reject(error);
        else resolve({ code: error ? (error.code ?? 1) : 0, stdout, stderr });
      },
    );
  });
}

// Points a profile's data folder somewhere else, as the settings page does.
export function useDataFolder(profile, folder) {
  mkdirSync(profile.configDir, { recursive: true });
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(profile.configDir, 'storage-location.json'), JSON.stringify(folder));
}

export class CampaignFailure extends Error {}

// Fails with the seed, so the run can be repeated exactly.
export function check(condition, seed, message) {
  if (!condition) throw new CampaignFailure(`${message} (seed ${seed})`);
}
