import { describe, expect, it } from 'vitest';
import settings from '../build-settings.json';
import {
  channelManifestUrl,
  channelsForVersion,
  DOWNLOAD_PAGE_URL,
  fetchChannelManifest,
  findUpdate,
  trustedReleaseUrl,
  validateReleaseManifest,
} from './updateCheck';
import type { ReleaseChannel, ReleaseFetcher } from './updateCheck';

const BASE = `${settings.manifestOrigin}/wendmoor-desktop`;
const FILES = [
  ['macos', 'arm64', 'dmg', 'wendmoor-macos-arm64.dmg'],
  ['macos', 'x64', 'dmg', 'wendmoor-macos-x64.dmg'],
  ['windows', 'x64', 'exe', 'wendmoor-windows-x64-setup.exe'],
] as const;

// A manifest as JSON hands it over: plain records that a test may change freely.
type Json = Record<string, any>;

function manifest(version: string, channel: ReleaseChannel = version.includes('-') ? 'beta' : 'stable'): Json {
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
      size: 123_456_789,
      sha256: 'a'.repeat(64),
    })),
  };
}

const codeOf = (value: unknown, channel: ReleaseChannel) => {
  try {
    validateReleaseManifest(value, channel);
    return 'valid';
  } catch (error) {
    return (error as Error).message;
  }
};

describe('addresses', () => {
  it('come from the build settings', () => {
    expect(channelManifestUrl('beta')).toBe(`${settings.manifestOrigin}/wendmoor-desktop/channels/beta.json`);
    expect(DOWNLOAD_PAGE_URL).toBe(`${settings.siteBase}/download`);
  });
});

describe('channelsForVersion', () => {
  it.each([
    ['1.0.0', ['stable']],
    ['0.1.1-beta.2', ['stable', 'beta']],
    ['2.0.0-beta.0', ['stable', 'beta']],
    ['1.0.0+build.7', ['stable']],
    ['1.0.0-rc.1', 'unsupported-current-version'],
    ['1.0.0-beta', 'unsupported-current-version'],
    ['1.0.0-beta.x', 'unsupported-current-version'],
    ['1.0.0-beta.1.2', 'unsupported-current-version'],
    ['1.0.0-alpha.1', 'unsupported-current-version'],
    ['1.0', 'invalid-current-version'],
    ['v1.0.0', 'invalid-current-version'],
    [' 1.0.0', 'invalid-current-version'],
    ['01.0.0', 'invalid-current-version'],
    ['', 'invalid-current-version'],
  ])('%j', (version, expected) => {
    if (typeof expected === 'string') expect(() => channelsForVersion(version)).toThrow(new Error(expected));
    else expect(channelsForVersion(version)).toEqual(expected);
  });
});

describe('validateReleaseManifest', () => {
  it('accepts well-formed manifests of both channels and assets in any order', () => {
    expect(codeOf(manifest('1.2.0'), 'stable')).toBe('valid');
    expect(codeOf(manifest('1.2.0-beta.10'), 'beta')).toBe('valid');
    const shuffled = manifest('1.2.0');
    shuffled.assets.reverse();
    expect(codeOf(shuffled, 'stable')).toBe('valid');
  });

  const change = (edit: (m: Json) => void, version = '1.2.0') => {
    const m = manifest(version);
    edit(m);
    return m;
  };
  const mac = 'wendmoor-macos-arm64.dmg';
  const win = 'wendmoor-windows-x64-setup.exe';

  it.each<[string, unknown, ReleaseChannel, string]>([
    ['an array', [manifest('1.2.0')], 'stable', 'object'],
    ['null', null, 'stable', 'object'],
    ['an extra key', change((m) => (m.extra = 1)), 'stable', 'manifest-keys'],
    ['a missing key', change((m) => delete m.publishedAt), 'stable', 'manifest-keys'],
    ['schema version 2', change((m) => (m.schemaVersion = 2)), 'stable', 'schema-version'],
    ['schema version "1"', change((m) => (m.schemaVersion = '1')), 'stable', 'schema-version'],
    ['an unknown channel', change((m) => (m.channel = 'nightly')), 'stable', 'channel'],
    ['another channel than requested', manifest('1.2.0-beta.1'), 'stable', 'expected-channel'],
    ['a numeric version', change((m) => (m.version = 1.2)), 'stable', 'version'],
    ['a beta version without pre-release', manifest('1.2.0', 'beta'), 'beta', 'version-format'],
    ['a stable version with a leading zero', manifest('01.2.0'), 'stable', 'version-format'],
    ['a beta number with a leading zero', manifest('1.2.0-beta.01'), 'beta', 'version-format'],
    ['an rc on the beta channel', manifest('1.2.0-rc.1', 'beta'), 'beta', 'version-format'],
    ['a tag without the prefix', change((m) => (m.tag = 'v1.2.0')), 'stable', 'tag'],
    ['an unreadable date', change((m) => (m.publishedAt = 'yesterday')), 'stable', 'published-at'],
    ['a date that is not ISO 8601', change((m) => (m.publishedAt = 'March 2, 2026')), 'stable', 'published-at'],
    ['notes elsewhere', change((m) => (m.releaseNotesUrl = 'https://example.com/tag/desktop-v1.2.0')), 'stable', 'release-notes-url'],
    ['checksums of another version', change((m) => (m.checksumUrl = `${BASE}/1.1.0/SHA256SUMS.txt`)), 'stable', 'checksum-url'],
    ['two assets', change((m) => m.assets.pop()), 'stable', 'assets'],
    ['assets not a list', change((m) => (m.assets = {})), 'stable', 'assets'],
    ['a second asset that is not an object', change((m) => (m.assets[1] = 'file')), 'stable', 'asset-1'],
    ['an asset with an extra key', change((m) => (m.assets[2].signature = '')), 'stable', 'asset-2-keys'],
    ['a repeated file name', change((m) => (m.assets[2] = { ...m.assets[0] })), 'stable', 'asset-file-name'],
    ['an unexpected file name', change((m) => (m.assets[0].fileName = 'wendmoor.zip')), 'stable', `missing-${mac}`],
    ['a swapped platform', change((m) => (m.assets[2].platform = 'linux')), 'stable', `identity-${win}`],
    ['a file served elsewhere', change((m) => (m.assets[0].url = `https://example.com/${mac}`)), 'stable', `url-${mac}`],
    ['a size of 0', change((m) => (m.assets[0].size = 0)), 'stable', `size-${mac}`],
    ['a fractional size', change((m) => (m.assets[0].size = 1.5)), 'stable', `size-${mac}`],
    ['a size past 2^53 − 1', change((m) => (m.assets[0].size = 2 ** 53)), 'stable', `size-${mac}`],
    ['an upper-case checksum', change((m) => (m.assets[0].sha256 = 'A'.repeat(64))), 'stable', `sha256-${mac}`],
    ['a short checksum', change((m) => (m.assets[2].sha256 = 'a'.repeat(63))), 'stable', `sha256-${win}`],
  ])('rejects %s', (_, value, channel, code) => {
    expect(codeOf(value, channel)).toBe(`invalid-desktop-release-manifest:${code}`);
  });

  it.each<[string, (m: Json) => void, string]>([
    ['a wrong tag before a wrong checksum address', (m) => ((m.tag = 'x'), (m.checksumUrl = 'x')), 'tag'],
    ['the keys of asset 0 before the object test of asset 1', (m) => ((m.assets[0].x = 1), (m.assets[1] = null)), 'asset-0-keys'],
    ['a repeated name before a missing key of a later asset', (m) => ((m.assets[1] = { ...m.assets[0] }), delete m.assets[2].url), 'asset-file-name'],
    ['every asset is read before the expected ones are matched', (m) => ((m.assets[0].size = 0), (m.assets[2].x = 1)), 'asset-2-keys'],
    ['the expected assets in table order', (m) => ((m.assets[2].size = 0), (m.assets[1].url = 'x')), 'url-wendmoor-macos-x64.dmg'],
    ['identity before address within one asset', (m) => ((m.assets[0].url = 'x'), (m.assets[0].format = 'pkg')), `identity-${mac}`],
  ])('reports the first failing rule: %s', (_, edit, code) => {
    expect(codeOf(change(edit), 'stable')).toBe(`invalid-desktop-release-manifest:${code}`);
  });
});

type Answer = { status: number; body?: unknown } | Error;

function fakeFetcher(answers: Partial<Record<ReleaseChannel, Answer>>) {
  const requests: { url: string; accept: string }[] = [];
  const fetcher: ReleaseFetcher = async (url, init) => {
    requests.push({ url, accept: init.headers.Accept });
    const channel = (['stable', 'beta'] as const).find((c) => url === channelManifestUrl(c));
    const answer = channel === undefined ? undefined : answers[channel];
    if (answer === undefined) return { status: 404, json: async () => ({}) };
    if (answer instanceof Error) throw answer;
    return {
      status: answer.status,
      json: async () => (typeof answer.body === 'string' ? JSON.parse(answer.body) : answer.body),
    };
  };
  return { fetcher, requests };
}

describe('fetchChannelManifest', () => {
  it('asks for JSON at the channel address and validates the answer', async () => {
    const { fetcher, requests } = fakeFetcher({ beta: { status: 200, body: manifest('1.0.0-beta.1') } });
    await expect(fetchChannelManifest('beta', fetcher)).resolves.toMatchObject({ version: '1.0.0-beta.1' });
    expect(requests).toEqual([{ url: channelManifestUrl('beta'), accept: 'application/json' }]);
  });

  it.each<[string, Answer, string | undefined]>([
    ['404 means no release', { status: 404 }, undefined],
    ['500 fails with the channel and status', { status: 500 }, 'desktop-release-channel-stable-500'],
    ['a redirect status fails too', { status: 302 }, 'desktop-release-channel-stable-302'],
    ['a body that is not JSON fails', { status: 200, body: '<html>' }, 'SyntaxError'],
    ['a manifest of the wrong channel fails', { status: 200, body: manifest('1.0.0-beta.1') }, 'invalid-desktop-release-manifest:expected-channel'],
  ])('%s', async (_, answer, failure) => {
    const { fetcher } = fakeFetcher({ stable: answer });
    const result = fetchChannelManifest('stable', fetcher);
    if (failure === undefined) await expect(result).resolves.toBeUndefined();
    else if (failure === 'SyntaxError') await expect(result).rejects.toThrow(SyntaxError);
    else await expect(result).rejects.toThrow(new Error(failure));
  });
});

describe('findUpdate', () => {
  const ok = (version: string) => ({ status: 200, body: manifest(version) });

  it.each<[string, string, Partial<Record<ReleaseChannel, Answer>>, string | undefined]>([
    ['a stable release of the beta base version', '0.1.1-beta.2', { stable: ok('0.1.1') }, '0.1.1'],
    ['a later beta', '0.1.1-beta.2', { beta: ok('0.1.1-beta.3') }, '0.1.1-beta.3'],
    ['an earlier beta', '0.1.1-beta.2', { beta: ok('0.1.1-beta.1') }, undefined],
    ['the same version', '0.1.1-beta.2', { beta: ok('0.1.1-beta.2') }, undefined],
    ['the higher of both channels', '0.1.1-beta.2', { stable: ok('0.1.1'), beta: ok('0.2.0-beta.1') }, '0.2.0-beta.1'],
    ['a stable release above a beta by precedence', '0.1.1-beta.2', { stable: ok('0.2.0'), beta: ok('0.2.0-beta.9') }, '0.2.0'],
    ['numeric, not text, comparison', '0.9.0', { stable: ok('0.10.0') }, '0.10.0'],
    ['every channel without a release', '0.1.1-beta.2', {}, undefined],
    ['stable 404 and a valid beta', '0.1.1-beta.2', { stable: { status: 404 }, beta: ok('0.1.1-beta.5') }, '0.1.1-beta.5'],
  ])('%s', async (_, current, answers, expected) => {
    const { fetcher } = fakeFetcher(answers);
    const release = await findUpdate(current, fetcher);
    expect(release).toEqual(expected === undefined ? undefined : { version: expected, url: DOWNLOAD_PAGE_URL });
  });

  it('reads only the stable channel for a stable version', async () => {
    const { fetcher, requests } = fakeFetcher({ stable: ok('1.0.0'), beta: ok('2.0.0-beta.1') });
    await expect(findUpdate('1.0.0', fetcher)).resolves.toBeUndefined();
    expect(requests.map((r) => r.url)).toEqual([channelManifestUrl('stable')]);
  });

  it.each<[string, string, Partial<Record<ReleaseChannel, Answer>>, string]>([
    ['an unsupported running version, without asking the network', '1.0.0-rc.1', { stable: ok('2.0.0') }, 'unsupported-current-version'],
    ['a failing stable channel, whatever beta answers', '0.1.1-beta.2', { stable: { status: 500 }, beta: ok('0.1.1-beta.3') }, 'desktop-release-channel-stable-500'],
    ['a network failure', '0.1.1-beta.2', { beta: new Error('offline') }, 'offline'],
    ['an invalid manifest', '1.0.0', { stable: { status: 200, body: { ...manifest('2.0.0'), extra: true } } }, 'invalid-desktop-release-manifest:manifest-keys'],
  ])('fails for %s', async (_, current, answers, message) => {
    const { fetcher, requests } = fakeFetcher(answers);
    await expect(findUpdate(current, fetcher)).rejects.toThrow(new Error(message));
    if (message.endsWith('current-version')) expect(requests).toEqual([]);
  });

  it('only ever opens the fixed download page', () => {
    expect(trustedReleaseUrl({ version: '1.0.0', url: DOWNLOAD_PAGE_URL })).toBe(DOWNLOAD_PAGE_URL);
    expect(() => trustedReleaseUrl({ version: '1.0.0', url: `${BASE}/1.0.0/${FILES[0][3]}` })).toThrow(new Error('untrusted-release-url'));
  });
});
