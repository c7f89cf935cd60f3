// Release manifests as the download server would answer them, for routed update checks.
import { readFileSync } from 'node:fs';

export const buildSettings = JSON.parse(readFileSync(new URL('../../../build-settings.json', import.meta.url), 'utf8'));
const BASE = `${buildSettings.manifestOrigin}/wendmoor-desktop`;

export const channelUrl = (channel) => `${BASE}/channels/${channel}.json`;

export function releaseManifest(version, channel = version.includes('-') ? 'beta' : 'stable') {
  const files = [
    ['macos', 'arm64', 'dmg', 'wendmoor-macos-arm64.dmg'],
    ['macos', 'x64', 'dmg', 'wendmoor-macos-x64.dmg'],
    ['windows', 'x64', 'exe', 'wendmoor-windows-x64-setup.exe'],
  ];
  return {
    schemaVersion: 1,
    channel,
    version,
    tag: `desktop-v${version}`,
    publishedAt: '2026-05-01T10:00:00.000Z',
    releaseNotesUrl: `${buildSettings.releasePageBase}/tag/desktop-v${version}`,
    checksumUrl: `${BASE}/${version}/SHA256SUMS.txt`,
    assets: files.map(([platform, arch, format, fileName]) => ({
      platform,
      arch,
      format,
      fileName,
      url: `${BASE}/${version}/${fileName}`,
      size: 104857600,
      sha256: 'c'.repeat(64),
    })),
  };
}
