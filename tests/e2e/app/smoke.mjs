// The real window: the interface loads from the embedded files and a command
// makes the round trip through the bridge.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop, invoke } from '../lib/desktop.mjs';

const profile = makeProfile();
const app = await startDesktop(profile);
try {
  const { driver } = app;
  const url = await driver.getCurrentUrl();
  assert.match(url, /^app:\/\/main\//);

  await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"]'))).length > 0, {
    what: 'the frame',
  });
  const loaded = await invoke(driver, 'load_primary_document');
  assert.equal(loaded.ok, true);
  assert.equal(loaded.value.directory, profile.dataFolder);

  const refused = await invoke(driver, 'Load_primary_document');
  assert.equal(refused.ok, false);
  assert.match(refused.error, /not allowed/);

  const badArgs = await invoke(driver, 'save_primary_document', { document: {} });
  assert.equal(badArgs.ok, false);
  assert.match(badArgs.error, /`force`/);

  // The interface's own first save has written a revision by now.
  await waitFor(async () => (await invoke(driver, 'load_primary_document')).value.document !== null, {
    what: 'the first autosave',
  });
  // The page's own text was written as it is, in the file's format (members
  // sorted by their bytes, two-space indent), and loads back unchanged.
  const file = readFileSync(profile.primaryFile, 'utf8');
  const sorted = (v) =>
    Array.isArray(v)
      ? v.map(sorted)
      : v !== null && typeof v === 'object'
        ? Object.fromEntries(
            Object.keys(v)
              .sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)))
              .map((k) => [k, sorted(v[k])]),
          )
        : v;
  assert.equal(file, JSON.stringify(sorted(JSON.parse(file)), null, 2));
  assert.deepEqual((await invoke(driver, 'load_primary_document')).value.document, JSON.parse(file));

  const conflict = await invoke(driver, 'save_primary_document', { document: { revision: 'r2' }, force: false });
  assert.deepEqual(conflict, { ok: false, error: 'REVISION_CONFLICT' });

  // Navigation away from the interface's origin is refused.
  await driver.executeScript('window.location.href = "https://example.invalid/";');
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.match(await driver.getCurrentUrl(), /^app:\/\/main\//);
  console.log('desktop smoke test passed');
} finally {
  await app.close();
  profile.remove();
}
