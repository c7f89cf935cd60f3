// The real native file dialogs of the desktop app, answered with the keyboard
// through xdotool: a path typed and confirmed with Enter, a dialog cancelled
// with Escape, and a quit while a dialog is open.
// Run: xvfb-run -a -s "-screen 0 1400x1000x24" node tests/e2e/native-dialogs.mjs
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { startDesktop, invoke } from '../lib/desktop.mjs';
import { pressUntilClosed, typePathAndEnter, visibleWindows, waitForDialog, xdotool } from '../lib/nativeDialogs.mjs';

const bytesOf = (file) => [...readFileSync(file)];

const profile = makeProfile('wendmoor-dialogs-');
const app = await startDesktop(profile);
try {
  const { driver } = app;
  await driver.manage().setTimeouts({ script: 120000 });
  await waitFor(() => driver.executeScript('return typeof window.__WENDMOOR_HOST__?.invoke === "function"'), {
    what: 'the host bridge',
  });
  const windowsBefore = await waitFor(() => visibleWindows(app.pid).length > 0 && visibleWindows(app.pid), {
    what: 'the main window',
  });
  const exports = path.join(profile.root, 'exports');
  mkdirSync(exports);

  // 1. A PNG saved to a path typed into the save dialog.
  {
    const target = path.join(exports, 'typed-week.png');
    const png = [137, 80, 78, 71, 13, 10, 26, 10, 0, 255];
    const answer = invoke(driver, 'save_png_file', { defaultFileName: 'week.png', bytes: png });
    const dialog = await waitForDialog(app, windowsBefore);
    await typePathAndEnter(app, dialog, target);
    assert.deepEqual(await answer, { ok: true, value: true });
    assert.deepEqual(bytesOf(target), png);
    console.log('save_png_file: typed path + Enter wrote the image');
  }

  // 2. A JSON export the same way, then read back through the open dialog.
  const document = { documentType: 'backup', formatVersion: 1, revision: 'e2e-1', data: { appData: { events: [] } } };
  const exported = path.join(exports, 'typed-backup.json');
  {
    const answer = invoke(driver, 'export_json_document', { defaultFileName: 'wendmoor-backup.json', document });
    const dialog = await waitForDialog(app, windowsBefore);
    await typePathAndEnter(app, dialog, exported);
    assert.deepEqual(await answer, { ok: true, value: true });
    assert.deepEqual(JSON.parse(readFileSync(exported, 'utf8')), document);
    assert.equal(existsSync(path.join(exports, '.wendmoor-data.json.tmp')), false);
    console.log('export_json_document: typed path + Enter wrote the backup');
  }
  {
    const answer = invoke(driver, 'choose_json_document');
    const dialog = await waitForDialog(app, windowsBefore);
    // Ctrl+L opens the location field of an open dialog. (A leading "/" does
    // too, but the key right after it can be lost while the field appears.)
    xdotool('key', '--clearmodifiers', 'ctrl+l');
    xdotool('type', '--delay', '15', exported);
    await pressUntilClosed(app, dialog, 'Return');
    assert.deepEqual(await answer, { ok: true, value: document });
    console.log('choose_json_document: typed path + Enter read the backup');
  }

  // 3. Escape cancels: false for the save dialogs, null for the open dialog, nothing written.
  for (const [name, args, cancelled] of [
    ['save_png_file', { defaultFileName: 'cancelled.png', bytes: [1, 2, 3] }, false],
    ['export_json_document', { defaultFileName: 'cancelled.json', document }, false],
    ['choose_json_document', {}, null],
  ]) {
    const answer = invoke(driver, name, args);
    const dialog = await waitForDialog(app, windowsBefore);
    await pressUntilClosed(app, dialog, 'Escape');
    assert.deepEqual(await answer, { ok: true, value: cancelled }, name);
    console.log(`${name}: Escape answered ${cancelled}`);
  }
  const written = readdirSync(profile.root, { recursive: true }).filter((file) => /(^|\/)cancelled\./.test(file));
  assert.deepEqual(written, [], 'a cancelled dialog writes nothing');
  assert.deepEqual(readdirSync(exports).sort(), ['typed-backup.json', 'typed-week.png']);

  // 4. Quitting while a dialog is open closes it and still exits cleanly.
  {
    const marker = path.join(profile.configDir, 'diagnostic-run-marker.json');
    await waitFor(() => existsSync(marker) && JSON.parse(readFileSync(marker, 'utf8')).running === true, {
      what: 'the run marker of this run',
    });
    // Its answer may never arrive: the session ends with the app.
    invoke(driver, 'save_png_file', { defaultFileName: 'left-open.png', bytes: [1] }).catch(() => {});
    await waitForDialog(app, windowsBefore);
    await app.close();
    assert.equal(JSON.parse(readFileSync(marker, 'utf8')).running, false, 'the exit was marked clean');
    console.log('quit with an open dialog: the app exited cleanly');
  }
  console.log('native dialog test passed');
} finally {
  await app.close();
  profile.remove();
}
