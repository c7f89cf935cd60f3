// The real window: the interface loads from the embedded files and a command
// makes the round trip through the bridge.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop, invoke } from '../lib/desktop.mjs';

const profile = makeProfile();
const app = await startDesktop(profile);
try {
  const { driver } = app;
  const url = await driver.getCurrentUrl();
  assert.match(url, /^app:\/\/main\//);

  const result = await waitFor(async () => {
    const found = await driver.findElements(By.css('[data-testid="result"]'));
    return found.length ? found[0].getText() : null;
  }, { what: 'the first page to show a command result' });
  assert.deepEqual(JSON.parse(result), { directory: profile.dataFolder, document: null });
  assert.equal(existsSync(profile.dataFolder), false, 'a load creates nothing');

  const refused = await invoke(driver, 'Load_primary_document');
  assert.equal(refused.ok, false);
  assert.match(refused.error, /not allowed/);

  const badArgs = await invoke(driver, 'save_primary_document', { document: {} });
  assert.equal(badArgs.ok, false);
  assert.match(badArgs.error, /`force`/);

  const saved = await invoke(driver, 'save_primary_document', { document: { revision: 'r1' }, force: false });
  assert.deepEqual(saved, { ok: true, value: null });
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
