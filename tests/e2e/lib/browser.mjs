// Browser mode: `wendmoor --serve` on loopback, driven in headless Chromium.
import { spawn } from 'node:child_process';
import { chromium } from 'playwright-core';
import { binary, waitFor } from './profile.mjs';

export async function startServer(profile) {
  const server = spawn(binary, ['--serve', '0'], { env: { ...process.env, ...profile.env }, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  server.stdout.on('data', (chunk) => (output += chunk));
  server.stderr.on('data', (chunk) => (output += chunk));
  const url = await waitFor(() => output.match(/http:\/\/127\.0\.0\.1:\d+\//)?.[0], { what: 'the server address' });
  return {
    url,
    close() {
      server.kill('SIGTERM');
    },
  };
}

export async function startBrowser(profile) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// A first start opens on the guide's welcome; suites about other things leave
// it with "Not now".
export async function dismissWelcome(page) {
  const welcome = page.getByTestId('guide-welcome');
  await welcome.locator('.link-button').click();
  await welcome.waitFor({ state: 'detached' });
}
