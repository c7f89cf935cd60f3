// kill -9 of the real app while the page autosaves, on a small and on a
// ten-year document; and the page's web process killed alone mid-save. After
// each: the data file parses, holds the last acknowledged save or the one on
// its way (nothing older, nothing mixed), the backups parse, and at most one
// temporary file is left.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { runnerImport } from 'vite';
import { By } from 'selenium-webdriver';
import { renameProfile, startDesktop } from '../e2e/lib/desktop.mjs';
import { envelope, guideDone } from '../e2e/lib/weekFixture.mjs';
import { check, makeProfile, random } from './lib.mjs';
import { waitFor } from '../e2e/lib/profile.mjs';

const root = path.resolve(import.meta.dirname, '../..');

async function documents() {
  const { heavyUser } = (await runnerImport(path.join(root, 'core/sampleData.ts'))).module;
  const { defaultAppData } = (await runnerImport(path.join(root, 'core/records.ts'))).module;
  const text = (appData) => JSON.stringify(envelope({ appData, guideState: guideDone(), languagePreference: 'en' }), null, 2);
  return { small: text(defaultAppData('Small')), large: text(heavyUser()) };
}

function fileState(profile, seed, what) {
  let document;
  try {
    document = JSON.parse(readFileSync(profile.primaryFile, 'utf8'));
  } catch (error) {
    check(false, seed, `${what}: the data file does not parse: ${error.message}`);
  }
  const entries = readdirSync(profile.dataFolder);
  for (const name of entries.filter((entry) => entry.startsWith('wendmoor-auto-backup-'))) {
    try {
      JSON.parse(readFileSync(path.join(profile.dataFolder, name), 'utf8'));
    } catch (error) {
      check(false, seed, `${what}: backup ${name} does not parse: ${error.message}`);
    }
  }
  const strays = entries.filter((entry) => entry.endsWith('.tmp'));
  check(strays.length <= 1, seed, `${what}: ${strays.length} temporary files left: ${strays.join(', ')}`);
  return { revision: document.revision, name: document.data.appData.profileName, strays: strays.length };
}

const saved = async (driver) => (await driver.findElements(By.css('[data-testid="save-state"][data-state="saved"]'))).length > 0;

// A change the page has been told is on disk.
async function acknowledgedEdit(app, profile, name, seed) {
  await renameProfile(app.driver, name);
  await waitFor(async () => (await saved(app.driver)) && fileState(profile, seed, name).name === name, {
    what: `the save of "${name}" to be acknowledged`,
    timeout: 120000,
  });
  return fileState(profile, seed, name);
}

function webProcessOf(appPid) {
  try {
    const children = execFileSync('pgrep', ['-P', String(appPid)], { encoding: 'utf8' }).split('\n').filter(Boolean);
    return children.map(Number).find((pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('WebKitWebProcess'));
  } catch {
    return undefined; // none yet, or it ended while we looked
  }
}

async function startLoaded(profile) {
  let app;
  // The driver now and then loses the app it starts; one more try is enough.
  for (let attempt = 1; !app; attempt += 1) {
    try {
      app = await startDesktop(profile, { sessionTimeout: 60000 });
    } catch (error) {
      if (attempt >= 3) throw error;
      console.error(`campaign: starting the app again (${error.message.split('\n')[0]})`);
    }
  }
  await waitFor(() => saved(app.driver), { what: 'the document to load', timeout: 180000 });
  return app;
}

// The file after a kill holds what was acknowledged or the change on its way.
function checkAfterKill(profile, seed, what, acknowledged, inFlight) {
  const after = fileState(profile, seed, what);
  check(
    after.name === inFlight || (after.name === acknowledged.name && after.revision === acknowledged.revision),
    seed,
    `${what}: the file holds "${after.name}" (${after.revision}); acknowledged was "${acknowledged.name}" (${acknowledged.revision})`,
  );
  return after;
}

export async function run({ seed, kills, webProcessKills }) {
  const texts = await documents();
  const rng = random(seed);
  const tally = { kills: 0, heldTheChangeOnItsWay: 0, heldTheAcknowledged: 0, strayTemporaryFiles: 0, webProcessKills: 0 };
  for (const [size, count] of Object.entries(kills)) {
    const profile = makeProfile(`wendmoor-campaign-kill-${size}-`);
    mkdirSync(profile.dataFolder, { recursive: true });
    writeFileSync(profile.primaryFile, texts[size]);
    // How long after the change the kill comes: inside the autosave delay,
    // during the page's serialising, during the host's write.
    const latest = size === 'large' ? 3000 : 600;
    try {
      for (let k = 0; k < count; k += 1) {
        const app = await startLoaded(profile);
        let acknowledged;
        try {
          acknowledged = await acknowledgedEdit(app, profile, `${size} ${k} acknowledged`, seed);
          const inFlight = `${size} ${k} on its way`;
          await renameProfile(app.driver, inFlight);
          await new Promise((resolve) => setTimeout(resolve, rng.int(latest)));
        } finally {
          await app.kill();
        }
        const after = checkAfterKill(profile, seed, `${size} kill ${k}`, acknowledged, `${size} ${k} on its way`);
        tally.kills += 1;
        if (after.name === acknowledged.name) tally.heldTheAcknowledged += 1;
        else tally.heldTheChangeOnItsWay += 1;
        tally.strayTemporaryFiles += after.strays;
      }
    } finally {
      profile.remove();
    }
  }

  // The web process alone: the window reloads the page and says so (the
  // driver's session ends with the page, so the host's own report is read),
  // the file holds what was acknowledged or the change on its way, and the
  // next start saves normally.
  const profile = makeProfile('wendmoor-campaign-web-');
  mkdirSync(profile.dataFolder, { recursive: true });
  writeFileSync(profile.primaryFile, texts.large);
  try {
    for (let k = 0; k < webProcessKills; k += 1) {
      const app = await startLoaded(profile);
      let acknowledged;
      try {
        acknowledged = await acknowledgedEdit(app, profile, `web ${k} acknowledged`, seed);
        await renameProfile(app.driver, `web ${k} on its way`);
        await new Promise((resolve) => setTimeout(resolve, rng.int(2000)));
        const killed = webProcessOf(app.pid);
        process.kill(killed, 'SIGKILL');
        await waitFor(() => app.driverLog().includes("the page's process ended unexpectedly"), {
          what: 'the window to report the ended page',
        });
        await waitFor(() => ![undefined, killed].includes(webProcessOf(app.pid)), { what: 'a new page process' });
      } finally {
        await app.close();
      }
      checkAfterKill(profile, seed, `web process kill ${k}`, acknowledged, `web ${k} on its way`);
      const next = await startLoaded(profile);
      try {
        await acknowledgedEdit(next, profile, `web ${k} next start`, seed);
      } finally {
        await next.close();
      }
      tally.webProcessKills += 1;
    }
  } finally {
    profile.remove();
  }
  return tally;
}
