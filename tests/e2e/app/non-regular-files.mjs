// A named pipe where earlier versions kept their lock file, in the real app:
// that pipe once held the save in open() for ever (the window stuck on
// "Saving…", SIGTERM no longer ending the process). The lock is now the
// folder's own, so the save goes through at once, the pipe is left alone and
// the app still closes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { lstatSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { makeProfile } from '../lib/profile.mjs';
import { invoke, startDesktop } from '../lib/desktop.mjs';

const profile = makeProfile('wendmoor-non-regular-');
mkdirSync(profile.dataFolder, { recursive: true });
const earlierLock = path.join(profile.dataFolder, '.wendmoor.lock');
execFileSync('mkfifo', [earlierLock]);

const app = await startDesktop(profile);
try {
  // A save that waited on the pipe would run into this bound instead.
  await app.driver.manage().setTimeouts({ script: 20000 });
  const outcome = await invoke(app.driver, 'save_primary_document', {
    document: { formatVersion: 1, revision: 'r1', data: {} },
    expectedRevision: null,
    force: true,
  });
  assert.equal(outcome.ok, true, `the save went through: ${outcome.error ?? ''}`);
  assert.equal(JSON.parse(readFileSync(profile.primaryFile, 'utf8')).revision, 'r1');
  assert.ok(lstatSync(earlierLock).isFIFO(), 'the pipe is left as it was');
} finally {
  // SIGTERM, and the wait for the exit, as a user's close.
  await app.close();
  profile.remove();
}
console.log('non-regular files app test passed');
