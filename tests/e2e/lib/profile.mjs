// A throw-away user profile: HOME and the XDG folders under one temp folder.
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export const APP_ID = 'app.wendmoor.desktop';

export function makeProfile(prefix = 'wendmoor-e2e-') {
  const root = mkdtempSync(path.join(tmpdir(), prefix));
  const env = {
    HOME: path.join(root, 'home'),
    XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_DATA_HOME: path.join(root, 'share'),
    XDG_STATE_HOME: path.join(root, 'state'),
    XDG_CACHE_HOME: path.join(root, 'cache'),
    XDG_RUNTIME_DIR: path.join(root, 'runtime'),
  };
  for (const dir of Object.values(env)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  return {
    root,
    env,
    configDir: path.join(env.XDG_CONFIG_HOME, APP_ID),
    dataDir: path.join(env.XDG_DATA_HOME, APP_ID),
    dataFolder: path.join(env.XDG_DATA_HOME, APP_ID, 'data'),
    primaryFile: path.join(env.XDG_DATA_HOME, APP_ID, 'data', 'wendmoor-data.json'),
    logDir: path.join(env.XDG_STATE_HOME, APP_ID, 'logs'),
    // WebKit's helper processes may still be writing their caches for a
    // moment after the app has exited; a leftover temp folder is harmless.
    remove() {
      try {
        rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch {}
    },
  };
}

export const binary = process.env.WENDMOOR_BINARY ?? path.resolve(import.meta.dirname, '../../../build/wendmoor');

// Polls `check` until it returns a truthy value or the bound runs out.
export async function waitFor(check, { timeout = 30000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}
