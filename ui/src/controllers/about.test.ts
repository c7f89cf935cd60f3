import { afterEach, describe, expect, it, vi } from 'vitest';
import settings from '../../../build-settings.json';
import { APP_VERSION } from '@core/envelope';
import { channelManifestUrl, DOWNLOAD_PAGE_URL } from '@core/updateCheck';
import { createAboutController, supportLinkUrl, UPDATE_CHECK_TIMEOUT_MS, type AbortableFetch, type UpdateState } from './about';
import { installFakeHost, removeFakeHost } from '../host/fakeHost';

const BASE = `${settings.manifestOrigin}/wendmoor-desktop`;
const FILES = [
  ['macos', 'arm64', 'dmg', 'wendmoor-macos-arm64.dmg'],
  ['macos', 'x64', 'dmg', 'wendmoor-macos-x64.dmg'],
  ['windows', 'x64', 'exe', 'wendmoor-windows-x64-setup.exe'],
] as const;

function manifest(version: string, channel = version.includes('-') ? 'beta' : 'stable'): Record<string, unknown> {
  return {
    schemaVersion: 1,
    channel,
    version,
    tag: `desktop-v${version}`,
    publishedAt: '2026-03-02T10:00:00.000Z',
    releaseNotesUrl: `${settings.releasePageBase}/tag/desktop-v${version}`,
    checksumUrl: `${BASE}/${version}/SHA256SUMS.txt`,
    assets: FILES.map(([platform, arch, format, fileName]) => ({
      platform,
      arch,
      format,
      fileName,
      url: `${BASE}/${version}/${fileName}`,
      size: 1000,
      sha256: 'b'.repeat(64),
    })),
  };
}

type Answer = { status: number; body?: unknown } | 'stall';
const ok = (body: unknown): Answer => ({ status: 200, body });

function fetcherFor(stable: Answer, beta: Answer) {
  const requests: { url: string; accept: string }[] = [];
  const fetch: AbortableFetch = (url, init) => {
    requests.push({ url, accept: init.headers.Accept });
    const answer = url === channelManifestUrl('stable') ? stable : url === channelManifestUrl('beta') ? beta : { status: 599 };
    if (answer === 'stall') {
      return new Promise((_, reject) => init.signal.addEventListener('abort', () => reject(new Error('aborted'))));
    }
    return Promise.resolve({ status: answer.status, json: async () => answer.body });
  };
  return { fetch, requests };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('update check', () => {
  const cases: [string, string, Answer, Answer, UpdateState, string][] = [
    ['newer stable for a beta build', APP_VERSION, ok(manifest('0.1.1')), { status: 404 }, 'available', '0.1.1'],
    ['newer beta', APP_VERSION, { status: 404 }, ok(manifest('0.1.1-beta.3')), 'available', '0.1.1-beta.3'],
    ['older beta', APP_VERSION, { status: 404 }, ok(manifest('0.1.1-beta.1')), 'current', ''],
    ['equal beta', APP_VERSION, { status: 404 }, ok(manifest('0.1.1-beta.2')), 'current', ''],
    ['the higher of both channels', APP_VERSION, ok(manifest('0.1.1')), ok(manifest('0.1.2-beta.1')), 'available', '0.1.2-beta.1'],
    ['no release anywhere', APP_VERSION, { status: 404 }, { status: 404 }, 'current', ''],
    ['stable answers 500', APP_VERSION, { status: 500 }, ok(manifest('0.1.1-beta.3')), 'error', ''],
    ['beta manifest with an extra member', APP_VERSION, { status: 404 }, ok({ ...manifest('0.1.1-beta.3'), extra: 1 }), 'error', ''],
    ['beta manifest in the stable form', APP_VERSION, { status: 404 }, ok(manifest('1.2.0', 'beta')), 'error', ''],
    ['body not a manifest', APP_VERSION, ok([]), { status: 404 }, 'error', ''],
    ['stable build reads only stable', '1.0.0', ok(manifest('1.0.1')), 'stall', 'available', '1.0.1'],
    ['stable build, older stable', '1.0.0', ok(manifest('0.9.0')), { status: 500 }, 'current', ''],
    ['unsupported running version', '1.0.0-rc.1', ok(manifest('1.0.1')), { status: 404 }, 'error', ''],
  ];

  it.each(cases)('%s', async (_name, version, stable, beta, state, available) => {
    const { fetch, requests } = fetcherFor(stable, beta);
    const record = vi.fn();
    const about = createAboutController({ diagnostics: { record }, fetch, version });
    expect(about.getSnapshot().version).toBe(version);
    await about.onCheckUpdate();
    expect(about.getSnapshot()).toMatchObject({ updateState: state, availableVersion: available });
    const outcome = { available: 'update_available', current: 'update_current', error: 'update_check_failed' }[state as string];
    expect(record.mock.calls).toEqual([['update_check_started'], [outcome]]);
    for (const request of requests) expect(request.accept).toBe('application/json');
  });

  it('gives up on a stalled connection after the time limit and shows the error state', async () => {
    vi.useFakeTimers();
    const { fetch } = fetcherFor('stall', 'stall');
    const record = vi.fn();
    const about = createAboutController({ diagnostics: { record }, fetch, });
    const check = about.onCheckUpdate();
    expect(about.getSnapshot().updateState).toBe('checking');
    await vi.advanceTimersByTimeAsync(UPDATE_CHECK_TIMEOUT_MS - 1);
    expect(about.getSnapshot().updateState).toBe('checking');
    await vi.advanceTimersByTimeAsync(1);
    await check;
    expect(about.getSnapshot().updateState).toBe('error');
    expect(record).toHaveBeenLastCalledWith('update_check_failed');
  });

  it('shows the version of the build from the start, without asking the host', async () => {
    const host = installFakeHost({ 'plugin:app|version': () => '9.9.9' });
    try {
      const { fetch, requests } = fetcherFor({ status: 404 }, { status: 404 });
      const about = createAboutController({ diagnostics: { record: vi.fn() }, fetch });
      expect(about.getSnapshot().version).toBe(settings.appVersion);
      await about.onCheckUpdate();
      expect(requests.length).toBeGreaterThan(0);
      expect(host.calls).toEqual([]);
    } finally {
      removeFakeHost();
    }
  });

  it('opens only the fixed download page, and turns a failed opening into the error state', async () => {
    const { fetch } = fetcherFor(ok(manifest('0.1.1')), { status: 404 });
    const openExternal = vi.fn(async (_url: string) => {});
    const about = createAboutController({ diagnostics: { record: vi.fn() }, fetch, openExternal });
    await about.onOpenRelease();
    expect(openExternal).not.toHaveBeenCalled();
    await about.onCheckUpdate();
    await about.onOpenRelease();
    expect(openExternal).toHaveBeenCalledWith(DOWNLOAD_PAGE_URL);
    openExternal.mockRejectedValueOnce(new Error('unsupported-external-url'));
    await about.onOpenRelease();
    expect(about.getSnapshot().updateState).toBe('error');
  });
});

describe('support links', () => {
  it.each([
    ['feedback', 'zh-CN', `${settings.siteBase}/zh-CN/support`],
    ['privacy', 'en', `${settings.siteBase}/en/privacy`],
    ['betaTerms', 'en', `${settings.siteBase}/en/beta-terms`],
  ] as const)('%s in %s', (key, language, url) => {
    expect(supportLinkUrl(key, language)).toBe(url);
  });
});
