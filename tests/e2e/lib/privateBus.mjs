// A private D-Bus session with one stand-in desktop service on it (a python3-gi
// script that logs every call as a JSON line), so the real app talks to it and
// never to the machine's own session.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { waitFor } from './profile.mjs';

const root = path.resolve(import.meta.dirname, '../../..');

/**
 * Starts the bus and `tests/e2e/lib/<script>`, points the profile's
 * environment at the bus, and waits until the service says it is ready.
 * `stop()` ends both; call it in a finally. `service` is the stand-in's process.
 */
export async function startBusService(profile, script, logFile, what) {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const processes = [bus];
  const stop = () => {
    for (const child of processes.reverse()) child.kill('SIGTERM');
  };
  try {
    let busAddress = '';
    bus.stdout.on('data', (chunk) => (busAddress += chunk));
    await waitFor(() => busAddress.includes('\n'), { what: 'the private bus' });
    profile.env.DBUS_SESSION_BUS_ADDRESS = busAddress.trim();
    const service = spawn('/usr/bin/python3', [path.join(root, 'tests/e2e/lib', script), logFile], {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: profile.env.DBUS_SESSION_BUS_ADDRESS },
      stdio: 'inherit',
    });
    processes.push(service);
    const entries = () => {
      try {
        return readFileSync(logFile, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
      } catch {
        return [];
      }
    };
    await waitFor(() => entries().some((entry) => entry.ready), { what });
    return { entries, stop, service };
  } catch (error) {
    stop();
    throw error;
  }
}
