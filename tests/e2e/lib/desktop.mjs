// Drives the real desktop app under Xvfb through WebKitWebDriver.
import { spawn, execFileSync } from 'node:child_process';
import net from 'node:net';
import { WebDriver, Capabilities } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';
import { binary, waitFor } from './profile.mjs';

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

function childPids(pid) {
  try {
    return execFileSync('pgrep', ['-P', String(pid)], { encoding: 'utf8' }).split('\n').filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

function isAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// Starts the app with its own profile; `close()` ends it through its own exit
// path (SIGTERM runs the same flush-and-exit as closing the window).
export async function startDesktop(profile, { args = [], sessionTimeout = 120000 } = {}) {
  const port = await freePort();
  const env = { ...process.env, ...profile.env, NO_AT_BRIDGE: '1' };
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let driverLog = '';
  driverProcess.stderr.on('data', (chunk) => (driverLog += chunk));
  await waitFor(
    () =>
      new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1', () => {
          socket.end();
          resolve(true);
        });
        socket.on('error', () => resolve(false));
      }),
    { what: 'WebKitWebDriver to listen' },
  );
  // No browserName: WebKitWebDriver matches the binary it is given.
  const capabilities = new Capabilities({ 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } });
  // A session that never comes (the driver lost the app it started) fails
  // here instead of waiting for ever.
  let sessionTimer;
  const driver = await Promise.race([
    WebDriver.createSession(new Executor(new HttpClient(`http://127.0.0.1:${port}`)), capabilities),
    new Promise((_, reject) => {
      sessionTimer = setTimeout(() => reject(new Error(`no WebDriver session within ${sessionTimeout} ms: ${driverLog}`)), sessionTimeout);
    }),
  ]).catch((error) => {
    driverProcess.kill('SIGKILL');
    throw error;
  });
  clearTimeout(sessionTimer);
  const appPid = await waitFor(() => childPids(driverProcess.pid).find((pid) => isAlive(pid)), {
    what: 'the app process',
  });

  let closed = false;
  return {
    driver,
    pid: appPid,
    driverLog: () => driverLog,
    // Ends the app the way a user's close does; resolves when it has exited.
    async close() {
      if (closed) return;
      closed = true;
      if (isAlive(appPid)) {
        process.kill(appPid, 'SIGTERM');
        await waitFor(() => !isAlive(appPid) || isZombie(appPid), { what: 'the app to exit', timeout: 20000 });
      }
      await driver.quit().catch(() => {});
      driverProcess.kill('SIGTERM');
    },
    // Ends the app without any chance to clean up.
    async kill() {
      closed = true;
      process.kill(appPid, 'SIGKILL');
      await driver.quit().catch(() => {});
      driverProcess.kill('SIGTERM');
    },
  };
}

function isZombie(pid) {
  try {
    return execFileSync('ps', ['-o', 'stat=', '-p', String(pid)], { encoding: 'utf8' }).trim().startsWith('Z');
  } catch {
    return true;
  }
}

// Calls a host command through the page's bridge.
export async function invoke(driver, name, args = {}) {
  const outcome = await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__WENDMOOR_HOST__.invoke(arguments[0], arguments[1]).then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, error: String(error) }));`,
    name,
    args,
  );
  return outcome;
}

// A first start opens on the guide's welcome; suites about other things leave
// it with "Not now".
export async function dismissWelcome(driver) {
  const { By } = await import('selenium-webdriver');
  const notNow = await waitFor(
    async () => (await driver.findElements(By.css('[data-testid="guide-welcome"] .link-button')))[0],
    { what: 'the guide welcome' },
  );
  await notNow.click();
  await waitFor(async () => (await driver.findElements(By.css('[data-testid="guide-welcome"]'))).length === 0, {
    what: 'the welcome to close',
  });
}

// Renames the profile through its dialog in the sidebar.
export async function renameProfile(driver, name) {
  const { By, Key } = await import('selenium-webdriver');
  await driver.findElement(By.css('[data-testid="profile-name"]')).click();
  const input = await waitFor(async () => (await driver.findElements(By.id('profile-name-input')))[0], {
    what: 'the profile dialog',
  });
  await input.sendKeys(Key.chord(Key.CONTROL, 'a'));
  await input.sendKeys(Key.BACK_SPACE);
  await input.sendKeys(name);
  await input.sendKeys(Key.ENTER);
}
