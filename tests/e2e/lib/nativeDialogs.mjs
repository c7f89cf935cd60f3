// Answers the app's native file dialogs with the keyboard through xdotool.
import { execFileSync } from 'node:child_process';
import { waitFor } from './profile.mjs';

export function xdotool(...args) {
  return execFileSync('xdotool', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
}

export function visibleWindows(pid) {
  try {
    return xdotool('search', '--onlyvisible', '--pid', String(pid)).split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits non-zero when nothing matches
  }
}

export function isFocused(windowId) {
  try {
    return xdotool('getwindowfocus') === windowId;
  } catch {
    return false;
  }
}

// Waits for a window of the app that was not there before: the dialog.
export async function waitForDialog(app, before) {
  const dialog = await waitFor(() => visibleWindows(app.pid).find((id) => !before.includes(id)), {
    what: 'the native dialog to appear',
  });
  await waitFor(
    () => {
      xdotool('windowfocus', dialog);
      return isFocused(dialog);
    },
    { what: 'the dialog to take the keyboard focus' },
  );
  return dialog;
}

// Presses `key` until the dialog has closed. A dialog still loading the
// folder of a typed path can drop an early Enter, so it is pressed again.
export async function pressUntilClosed(app, dialog, key) {
  const end = Date.now() + 30000;
  let presses = 0;
  while (visibleWindows(app.pid).includes(dialog)) {
    if (Date.now() > end) throw new Error(`the dialog did not close on ${key}`);
    xdotool('windowfocus', dialog);
    xdotool('key', key);
    presses += 1;
    try {
      await waitFor(() => !visibleWindows(app.pid).includes(dialog), { timeout: 2000, what: 'the dialog to close' });
    } catch {
      // still open: press again
    }
  }
  if (presses > 1) console.log(`  (${key} pressed ${presses} times)`);
}

// The focused name field of a save dialog: its text is replaced by a full path.
export async function typePathAndEnter(app, dialog, file) {
  xdotool('key', '--clearmodifiers', 'ctrl+a');
  xdotool('type', '--delay', '15', file);
  await pressUntilClosed(app, dialog, 'Return');
}


// The folder picker opens on "Recent", where a typed location is not taken:
// go Home first, then type the folder into the location entry.
export async function chooseFolder(app, dialog, folder) {
  xdotool('key', '--clearmodifiers', 'alt+Home');
  xdotool('key', '--clearmodifiers', 'ctrl+l');
  xdotool('key', '--clearmodifiers', 'ctrl+a');
  xdotool('type', '--delay', '15', folder);
  await pressUntilClosed(app, dialog, 'Return');
}

// The page's confirm() is a GTK message box of the app: waits for it, checks
// that it is titled with the product's name (not WebKit's "JavaScript - …"),
// and answers with Return (the default, OK) or Escape (Cancel).
export async function answerConfirmation(app, before, accept, { what = 'the confirmation box' } = {}) {
  const box = await waitFor(() => visibleWindows(app.pid).find((id) => !before.includes(id)), { what });
  const title = xdotool('getwindowname', box);
  if (title !== 'Wendmoor') throw new Error(`${what} is titled "${title}"`);
  await waitFor(
    () => {
      xdotool('windowfocus', box);
      return isFocused(box);
    },
    { what: `${what} to take the keyboard focus` },
  );
  await pressUntilClosed(app, box, accept ? 'Return' : 'Escape');
  return title;
}
