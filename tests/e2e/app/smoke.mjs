// The real window: the interface loads from the embedded files and a command
// makes the round trip through the bridge.
import assert from 'node:assert/strict';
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
