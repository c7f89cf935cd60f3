// Writes the licence data module beside the bundle, from the bundle's own
// module graph: every npm package whose code or files ship is listed, and the
// build fails when one has no licence file.

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  assembleLicenseData,
  checkLicenseData,
  debianPackage,
  debianPackageInfo,
  hostDebianPackages,
  licenseModuleSource,
  npmPackage,
  packageDirOf,
} from './licenseData.mjs';

/** Where the interface imports the data from, relative to its chunks. */
export const LICENSE_DATA_FILE = 'assets/licenses.js';

// The host's link line (host/CMakeLists.txt) and what it compiles in or always links.
const HOST_PKG_CONFIG = ['webkit2gtk-4.1', 'gtk+-3.0', 'libbrotlidec'];
const HOST_ALWAYS = ['nlohmann-json3-dev', 'libstdc++6', 'libgcc-s1', 'libc6'];

export function bundledPackageDirs(bundle) {
  const dirs = new Set();
  for (const output of Object.values(bundle)) {
    const ids = output.type === 'chunk' ? Object.keys(output.modules) : [...(output.originalFileNames ?? [])];
    for (const id of ids) {
      const dir = packageDirOf(id);
      if (dir) dirs.add(dir);
    }
  }
  return [...dirs].sort();
}

export function licenseDataPlugin() {
  let root = process.cwd();
  const version = JSON.parse(readFileSync(fileURLToPath(new URL('../../build-settings.json', import.meta.url)), 'utf8')).appVersion;
  return {
    name: 'wendmoor-license-data',
    apply: 'build',
    configResolved(config) {
      root = config.root;
    },
    generateBundle(_options, bundle) {
      // Fonts come in through CSS @import: their files are assets named by their origin.
      const dirs = [...new Set(bundledPackageDirs(bundle).map((dir) => resolve(root, dir)))];
      const npm = dirs.map((dir) => npmPackage(dir));
      const names = hostDebianPackages({ pkgConfigModules: HOST_PKG_CONFIG, alwaysIncluded: HOST_ALWAYS });
      const info = debianPackageInfo(names);
      const debian = names.map((name) => debianPackage(name, info.get(name).version, info.get(name).homepage));
      const data = assembleLicenseData([...npm, ...debian], { desktopVersion: version, generatedAt: new Date().toISOString() });
      const problems = checkLicenseData(data, npm.map((entry) => entry.package.id));
      if (problems.length > 0) this.error(`licence data: ${problems.join('; ')}`);
      this.emitFile({ type: 'asset', fileName: LICENSE_DATA_FILE, source: licenseModuleSource(data) });
    },
  };
}
