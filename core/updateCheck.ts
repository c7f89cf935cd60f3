// Rules of the manual update check. The check is strict: a manifest that
// deviates in any way is rejected whole, and the offered address is always
// the fixed download page, never one taken from a manifest. The network is
// reached only through the fetcher the caller passes in.

import { compare, gt, parse } from 'semver';
import settings from '../build-settings.json';
import { isRecord } from './objects';

/** Serves the channel manifests and the release files. */
export const DOWNLOAD_BASE_URL: string = settings.manifestOrigin;
/** Release page of the release repository; release notes live under "/tag/". */
export const RELEASE_PAGE_BASE_URL: string = settings.releasePageBase;
/** The only address an available release ever points at. */
export const DOWNLOAD_PAGE_URL = `${settings.siteBase}/download`;

const PRODUCT_PATH = '/wendmoor-desktop';

export const RELEASE_CHANNELS = ['stable', 'beta'] as const;
export type ReleaseChannel = (typeof RELEASE_CHANNELS)[number];

export interface ReleaseAsset {
  platform: string;
  arch: string;
  format: string;
  fileName: string;
  url: string;
  size: number;
  sha256: string;
}

export interface ReleaseManifest {
  schemaVersion: 1;
  channel: ReleaseChannel;
  version: string;
  tag: string;
  publishedAt: string;
  releaseNotesUrl: string;
  checksumUrl: string;
  assets: ReleaseAsset[];
}

export interface AvailableRelease {
  version: string;
  url: string;
}

/** The assets every manifest must list, in the order they are checked. */
export const EXPECTED_RELEASE_ASSETS = [
  { platform: 'macos', arch: 'arm64', format: 'dmg', fileName: 'wendmoor-macos-arm64.dmg' },
  { platform: 'macos', arch: 'x64', format: 'dmg', fileName: 'wendmoor-macos-x64.dmg' },
  { platform: 'windows', arch: 'x64', format: 'exe', fileName: 'wendmoor-windows-x64-setup.exe' },
] as const;

const MANIFEST_KEYS = ['schemaVersion', 'channel', 'version', 'tag', 'publishedAt', 'releaseNotesUrl', 'checksumUrl', 'assets'];
const ASSET_KEYS = ['platform', 'arch', 'format', 'fileName', 'url', 'size', 'sha256'];

const NUMBER = '(?:0|[1-9][0-9]*)';
const VERSION_PATTERNS: Record<ReleaseChannel, RegExp> = {
  stable: new RegExp(`^${NUMBER}\\.${NUMBER}\\.${NUMBER}$`),
  beta: new RegExp(`^${NUMBER}\\.${NUMBER}\\.${NUMBER}-beta\\.${NUMBER}$`),
};
const ISO_DATE_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})$/;
const SHA256 = /^[0-9a-f]{64}$/;

/** Address of a channel's manifest on the download server. */
export function channelManifestUrl(channel: ReleaseChannel): string {
  return `${DOWNLOAD_BASE_URL}${PRODUCT_PATH}/channels/${channel}.json`;
}

function releaseFileUrl(version: string, fileName: string): string {
  return `${DOWNLOAD_BASE_URL}${PRODUCT_PATH}/${version}/${fileName}`;
}

/**
 * A Semantic Versioning 2.0.0 version. The semver package also accepts a
 * leading "v" and surrounding blanks, which the standard does not.
 */
function isSemVer(version: unknown): version is string {
  return typeof version === 'string' && /^[0-9]/.test(version) && version.trim() === version && parse(version) !== null;
}

/**
 * The channels a running version reads: stable always, beta too for an
 * x.y.z-beta.n build. Throws "invalid-current-version" or
 * "unsupported-current-version".
 */
export function channelsForVersion(version: string): ReleaseChannel[] {
  if (!isSemVer(version)) throw new Error('invalid-current-version');
  const prerelease = parse(version)!.prerelease;
  if (prerelease.length === 0) return ['stable'];
  if (prerelease.length === 2 && prerelease[0] === 'beta' && typeof prerelease[1] === 'number') return ['stable', 'beta'];
  throw new Error('unsupported-current-version');
}

function hasExactKeys(record: Record<string, unknown>, keys: readonly string[]): boolean {
  const own = Object.keys(record);
  return own.length === keys.length && keys.every((key) => Object.hasOwn(record, key));
}

function manifestError(code: string): Error {
  return new Error(`invalid-desktop-release-manifest:${code}`);
}

/**
 * Checks a parsed manifest against the requested channel, rule by rule in a
 * fixed order; the first failing rule throws with its code.
 */
export function validateReleaseManifest(value: unknown, channel: ReleaseChannel): ReleaseManifest {
  if (!isRecord(value)) throw manifestError('object');
  if (!hasExactKeys(value, MANIFEST_KEYS)) throw manifestError('manifest-keys');
  if (value.schemaVersion !== 1) throw manifestError('schema-version');
  if (value.channel !== 'stable' && value.channel !== 'beta') throw manifestError('channel');
  if (value.channel !== channel) throw manifestError('expected-channel');
  const { version } = value;
  if (typeof version !== 'string') throw manifestError('version');
  if (!VERSION_PATTERNS[channel].test(version)) throw manifestError('version-format');
  const tag = `desktop-v${version}`;
  if (value.tag !== tag) throw manifestError('tag');
  const { publishedAt } = value;
  if (typeof publishedAt !== 'string' || !ISO_DATE_TIME.test(publishedAt) || !Number.isFinite(Date.parse(publishedAt))) {
    throw manifestError('published-at');
  }
  if (value.releaseNotesUrl !== `${RELEASE_PAGE_BASE_URL}/tag/${tag}`) throw manifestError('release-notes-url');
  if (value.checksumUrl !== releaseFileUrl(version, 'SHA256SUMS.txt')) throw manifestError('checksum-url');
  const { assets } = value;
  if (!Array.isArray(assets) || assets.length !== EXPECTED_RELEASE_ASSETS.length) throw manifestError('assets');

  const byFileName = new Map<string, Record<string, unknown>>();
  assets.forEach((asset: unknown, i) => {
    if (!isRecord(asset)) throw manifestError(`asset-${i}`);
    if (!hasExactKeys(asset, ASSET_KEYS)) throw manifestError(`asset-${i}-keys`);
    if (typeof asset.fileName !== 'string' || byFileName.has(asset.fileName)) throw manifestError('asset-file-name');
    byFileName.set(asset.fileName, asset);
  });

  for (const expected of EXPECTED_RELEASE_ASSETS) {
    const name = expected.fileName;
    const asset = byFileName.get(name);
    if (asset === undefined) throw manifestError(`missing-${name}`);
    if (asset.platform !== expected.platform || asset.arch !== expected.arch || asset.format !== expected.format) {
      throw manifestError(`identity-${name}`);
    }
    if (asset.url !== releaseFileUrl(version, name)) throw manifestError(`url-${name}`);
    const { size } = asset;
    if (typeof size !== 'number' || !Number.isSafeInteger(size) || size < 1) throw manifestError(`size-${name}`);
    if (typeof asset.sha256 !== 'string' || !SHA256.test(asset.sha256)) throw manifestError(`sha256-${name}`);
  }
  return value as unknown as ReleaseManifest;
}

/** The part of a fetch response the check reads. */
export interface ReleaseResponse {
  status: number;
  json(): Promise<unknown>;
}

/** Fetches one address; the platform's fetch fits. */
export type ReleaseFetcher = (url: string, init: { headers: { Accept: string } }) => Promise<ReleaseResponse>;

/**
 * The validated manifest of one channel, or undefined when the channel has no
 * release (404). Other failing statuses throw "desktop-release-channel-<channel>-<status>".
 */
export async function fetchChannelManifest(channel: ReleaseChannel, fetcher: ReleaseFetcher): Promise<ReleaseManifest | undefined> {
  const response = await fetcher(channelManifestUrl(channel), { headers: { Accept: 'application/json' } });
  if (response.status === 404) return undefined;
  if (response.status < 200 || response.status > 299) throw new Error(`desktop-release-channel-${channel}-${response.status}`);
  return validateReleaseManifest(await response.json(), channel);
}

/**
 * The newest release on the running version's channels when it is strictly
 * newer than the running version. Any failing channel fails the whole check.
 */
export async function findUpdate(currentVersion: string, fetcher: ReleaseFetcher): Promise<AvailableRelease | undefined> {
  const channels = channelsForVersion(currentVersion);
  const manifests = await Promise.all(channels.map((channel) => fetchChannelManifest(channel, fetcher)));
  let newest: string | undefined;
  for (const manifest of manifests) {
    if (manifest !== undefined && (newest === undefined || compare(manifest.version, newest) > 0)) newest = manifest.version;
  }
  if (newest === undefined || !gt(newest, currentVersion)) return undefined;
  return { version: newest, url: DOWNLOAD_PAGE_URL };
}

/** The address to open for a remembered release; throws "untrusted-release-url" for any other. */
export function trustedReleaseUrl(release: AvailableRelease): string {
  if (release.url !== DOWNLOAD_PAGE_URL) throw new Error('untrusted-release-url');
  return release.url;
}
