// Something other than a regular file at the data folder's lock name, in the
// real app: a named pipe used to hold the save in open() for ever (the window
// stuck on "Saving…", SIGTERM no longer ending the process). The save must be
// refused at once, naming the lock file, and the app must still close.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { makeProfile } from '../lib/profile.mjs';
import { invoke, startDesktop } from '../lib/desktop.mjs';

const profile = makeProfile('wendmoor-non-regular-');
mkdirSync(profile.dataFolder, { recursive: true });
const lockFile = path.join(profile.dataFolder, '.wendmoor.lock');
execFileSync('mkfifo', [lockFile]);

const app = await startDesktop(profile);
try {
  // A save that waited on the pipe would run into this bound instead.
  await app.driver.manage().setTimeouts({ script: 20000 });
  const outcome = await invoke(app.driver, 'save_primary_document', {
    document: { formatVersion: 1, revision: 'r1', data: {} },
    expectedRevision: null,
    force: true,
  });
  assert.equal(outcome.ok, false, 'the save is refused');
  assert.match(outcome.error, /^(Error: )?无法写入临时数据文件: .*\.wendmoor\.lock: not a regular file$/);
  assert.equal(existsSync(profile.primaryFile), false, 'nothing was written without the lock');
} finally {
  // SIGTERM, and the wait for the exit, as a user's close.
  await app.close();
  profile.remove();
}
console.log('non-regular files app test passed');
