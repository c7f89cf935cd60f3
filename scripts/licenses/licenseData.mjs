// Builds the licence data of the interface: the npm packages that end up in
// the bundle and the Debian packages of the libraries the host is compiled
// with or linked against. Every text is stored once, named by its SHA-256.

import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, realpathSync, statSync } from 'node:fs';
import { join, sep } from 'node:path';

export const SCHEMA_VERSION = 1;

export function textId(text) {
  return `sha256:${createHash('sha256').update(text, 'utf8').digest('hex')}`;
}

// --- npm --------------------------------------------------------------------

/** The package folder of a bundled module, or null for our own sources. */
export function packageDirOf(moduleId) {
  const path = moduleId.replace(/^\0/, '').split('?')[0];
  const marker = `${sep}node_modules${sep}`;
  const at = path.lastIndexOf(marker);
  if (at < 0) return null;
  const rest = path.slice(at + marker.length).split(sep);
  const depth = rest[0]?.startsWith('@') ? 2 : 1;
  if (rest.length <= depth) return null;
  return path.slice(0, at + marker.length) + rest.slice(0, depth).join(sep);
}

const LICENSE_FILE = /^(licen[cs]e|copying)([.\-_].*)?$/i;
const NOTICE_FILE = /^notice([.\-_].*)?$/i;

function readText(path) {
  return readFileSync(path, 'utf8').replace(/\r\n?/g, '\n');
}

function filesMatching(dir, pattern) {
  return readdirSync(dir)
    .filter((name) => pattern.test(name) && statSync(join(dir, name)).isFile())
    .sort();
}

function npmExpression(manifest) {
  if (typeof manifest.license === 'string') return manifest.license;
  if (manifest.license && typeof manifest.license.type === 'string') return manifest.license.type;
  if (Array.isArray(manifest.licenses)) {
    const types = manifest.licenses.map((l) => (typeof l === 'string' ? l : l?.type)).filter(Boolean);
    if (types.length > 0) return types.length === 1 ? types[0] : `(${types.join(' OR ')})`;
  }
  return '';
}

function npmSource(manifest) {
  const repo = manifest.repository;
  const url = typeof repo === 'string' ? repo : repo?.url;
  if (typeof url !== 'string') return typeof manifest.homepage === 'string' ? manifest.homepage : '';
  return url.replace(/^git\+/, '').replace(/\.git$/, '').replace(/^git:\/\//, 'https://');
}

/** One npm package; throws when it ships no licence file or names no licence. */
export function npmPackage(dir) {
  const manifest = JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8'));
  const id = `npm:${manifest.name}@${manifest.version}`;
  const expression = npmExpression(manifest);
  if (expression === '') throw new Error(`${id} names no licence in its package.json`);
  const licenseFiles = filesMatching(dir, LICENSE_FILE);
  if (licenseFiles.length === 0) throw new Error(`${id} has no licence file in ${dir}`);
  return {
    package: {
      id,
      ecosystem: 'npm',
      name: manifest.name,
      version: manifest.version,
      licenseExpression: expression,
      notices: filesMatching(dir, NOTICE_FILE).map((name) => readText(join(dir, name))),
      source: npmSource(manifest),
    },
    texts: licenseFiles.map((name) => ({ name: displayName(expression), spdx: expression, text: readText(join(dir, name)) })),
  };
}

// --- Debian -----------------------------------------------------------------

// Debian's short licence names and the SPDX ids they stand for.
export const DEBIAN_TO_SPDX = {
  'Apache-2.0': 'Apache-2.0',
  Artistic: 'Artistic-1.0-Perl',
  'BSD-2-clause': 'BSD-2-Clause',
  'BSD-3-clause': 'BSD-3-Clause',
  'BSD-4-clause': 'BSD-4-Clause',
  'BSL-1.0': 'BSL-1.0',
  'CC0-1.0': 'CC0-1.0',
  Expat: 'MIT',
  MIT: 'MIT',
  ISC: 'ISC',
  'GPL-2': 'GPL-2.0-only',
  'GPL-2+': 'GPL-2.0-or-later',
  'GPL-2.0+': 'GPL-2.0-or-later',
  'GPL-3': 'GPL-3.0-only',
  'GPL-3+': 'GPL-3.0-or-later',
  'LGPL-2': 'LGPL-2.0-only',
  'LGPL-2+': 'LGPL-2.0-or-later',
  'LGPL-2.1': 'LGPL-2.1-only',
  'LGPL-2.1+': 'LGPL-2.1-or-later',
  'LGPL-3': 'LGPL-3.0-only',
  'LGPL-3+': 'LGPL-3.0-or-later',
  'MPL-1.1': 'MPL-1.1',
  'MPL-2.0': 'MPL-2.0',
  'OFL-1.1': 'OFL-1.1',
  Zlib: 'Zlib',
  zlib: 'Zlib',
  'zlib/libpng': 'Zlib',
  'public-domain': 'LicenseRef-Debian-public-domain',
};

// Full texts Debian keeps once for all packages, by the SPDX id they carry.
const COMMON_LICENSES = {
  'Apache-2.0': 'Apache-2.0',
  'GPL-1.0-only': 'GPL-1',
  'GPL-2.0-only': 'GPL-2',
  'GPL-2.0-or-later': 'GPL-2',
  'GPL-3.0-only': 'GPL-3',
  'GPL-3.0-or-later': 'GPL-3',
  'LGPL-2.0-only': 'LGPL-2',
  'LGPL-2.0-or-later': 'LGPL-2',
  'LGPL-2.1-only': 'LGPL-2.1',
  'LGPL-2.1-or-later': 'LGPL-2.1',
  'LGPL-3.0-only': 'LGPL-3',
  'LGPL-3.0-or-later': 'LGPL-3',
  'MPL-1.1': 'MPL-1.1',
  'MPL-2.0': 'MPL-2.0',
  'CC0-1.0': 'CC0-1.0',
  'Artistic-1.0-Perl': 'Artistic',
};

const DISPLAY_NAMES = {
  MIT: 'MIT License',
  ISC: 'ISC License',
  'Apache-2.0': 'Apache License 2.0',
  'BSD-2-Clause': 'BSD 2-Clause License',
  'BSD-3-Clause': 'BSD 3-Clause License',
  'OFL-1.1': 'SIL Open Font License 1.1',
  Zlib: 'zlib License',
  'GPL-2.0-only': 'GNU General Public License v2.0 only',
  'GPL-2.0-or-later': 'GNU General Public License v2.0 or later',
  'GPL-3.0-only': 'GNU General Public License v3.0 only',
  'GPL-3.0-or-later': 'GNU General Public License v3.0 or later',
  'LGPL-2.0-only': 'GNU Library General Public License v2 only',
  'LGPL-2.0-or-later': 'GNU Library General Public License v2 or later',
  'LGPL-2.1-only': 'GNU Lesser General Public License v2.1 only',
  'LGPL-2.1-or-later': 'GNU Lesser General Public License v2.1 or later',
  'LGPL-3.0-only': 'GNU Lesser General Public License v3.0 only',
  'LGPL-3.0-or-later': 'GNU Lesser General Public License v3.0 or later',
  'MPL-1.1': 'Mozilla Public License 1.1',
  'MPL-2.0': 'Mozilla Public License 2.0',
};

export function displayName(spdx) {
  return DISPLAY_NAMES[spdx] ?? spdx;
}

function spdxOfName(name) {
  const known = DEBIAN_TO_SPDX[name];
  if (known) return known;
  return `LicenseRef-Debian-${name.replace(/[^A-Za-z0-9.]+/g, '-').replace(/^-|-$/g, '')}`;
}

/** A Debian licence field ("GPL-2+ or MPL-1.1", "BSD-3-clause and Expat") as an SPDX expression. */
export function spdxOfDebianLicense(field) {
  const alternatives = field.trim().split(/\s+or\s+/i).map((alt) => {
    const all = alt.split(/\s*,?\s+and\s+/i).map((name) => spdxOfName(name.trim()));
    return all.length > 1 ? `(${all.join(' AND ')})` : all[0];
  });
  return alternatives.length > 1 ? `(${alternatives.join(' OR ')})` : alternatives[0];
}

/** The paragraphs of a machine-readable copyright file; null for a free-form one. */
export function parseCopyrightFile(content) {
  if (!/^Format:\s*https?:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0/.test(content)) return null;
  const paragraphs = [];
  for (const block of content.replace(/\r\n?/g, '\n').split(/\n\s*\n/)) {
    const fields = {};
    let current = null;
    for (const line of block.split('\n')) {
      if (line.startsWith('#')) continue;
      const field = /^([A-Za-z][A-Za-z0-9-]*):\s?(.*)$/.exec(line);
      if (field && !line.startsWith(' ') && !line.startsWith('\t')) {
        current = field[1];
        fields[current] = { first: field[2].trim(), body: [] };
      } else if (current && /^[ \t]/.test(line)) {
        const text = line.replace(/^[ \t]/, '');
        fields[current].body.push(text.trim() === '.' ? '' : text);
      }
    }
    if (Object.keys(fields).length > 0) paragraphs.push(fields);
  }
  return paragraphs;
}

function commonLicenseText(spdx, root) {
  const file = COMMON_LICENSES[spdx];
  if (!file) return null;
  const path = join(root, file);
  return existsSync(path) ? readText(path) : null;
}

/** One Debian package from its copyright file under `docRoot`. */
export function debianPackage(name, version, homepage, { docRoot = '/usr/share/doc', commonRoot = '/usr/share/common-licenses' } = {}) {
  const path = join(docRoot, name, 'copyright');
  if (!existsSync(path)) throw new Error(`debian:${name} has no copyright file at ${path}`);
  const content = readText(path);
  const paragraphs = parseCopyrightFile(content);
  const texts = [];
  let expression;
  let notices;
  if (paragraphs === null) {
    // A free-form file: the file itself is the licence statement, with the
    // full texts of the common licences it points to.
    const referenced = [...new Set([...content.matchAll(/\/usr\/share\/common-licenses\/([A-Za-z0-9.+-]+?)[.,;'")\s]/g)].map((m) => m[1]))];
    texts.push({ name: `${name} copyright`, spdx: 'LicenseRef-Debian-copyright', text: content });
    for (const file of referenced.sort()) {
      const spdx = spdxOfName(file);
      const full = existsSync(join(commonRoot, file)) ? readText(join(commonRoot, file)) : null;
      if (full !== null) texts.push({ name: displayName(spdx), spdx, text: full });
    }
    expression = [...new Set(texts.map((t) => t.spdx))].join(' AND ');
    notices = [];
  } else {
    const header = paragraphs[0];
    const standalone = new Map();
    const used = [];
    for (const p of paragraphs) {
      if (!p.License) continue;
      if (p.Files) {
        if (!used.includes(p.License.first)) used.push(p.License.first);
        if (p.License.body.length > 0 && !standalone.has(p.License.first)) standalone.set(p.License.first, p.License.body.join('\n'));
      } else if (p !== header) {
        standalone.set(p.License.first, p.License.body.join('\n'));
      }
    }
    if (used.length === 0) throw new Error(`debian:${name} names no licence in its copyright file`);
    const parts = used.map((field) => spdxOfDebianLicense(field));
    expression = [...new Set(parts)].join(' AND ');
    for (const field of used) {
      const names = field.split(/\s+or\s+|\s*,?\s+and\s+/i).map((n) => n.trim());
      for (const short of new Set([field, ...names])) {
        const spdx = spdxOfName(short);
        const body = standalone.get(short);
        if (body && body.trim() !== '') texts.push({ name: displayName(spdx) === spdx ? short : displayName(spdx), spdx, text: body });
        const full = commonLicenseText(spdx, commonRoot);
        if (full !== null) texts.push({ name: displayName(spdx), spdx, text: full });
      }
    }
    if (texts.length === 0) texts.push({ name: `${name} copyright`, spdx: 'LicenseRef-Debian-copyright', text: content });
    // The copyright file carries the holders' notices that the licences ask to keep.
    notices = [content];
  }
  const source = homepage || (paragraphs?.[0]?.Source?.first ?? '');
  return {
    package: { id: `debian:${name}@${version}`, ecosystem: 'debian', name, version, licenseExpression: expression, notices, source },
    texts,
  };
}

function dpkgQuery(args) {
  // dpkg-query exits 1 when some patterns match nothing; its output still holds the others.
  try {
    return execFileSync('dpkg-query', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (error) {
    return typeof error.stdout === 'string' ? error.stdout : '';
  }
}

function ownersOf(files) {
  const owners = new Map();
  for (const line of dpkgQuery(['-S', ...files]).split('\n')) {
    const at = line.indexOf(': /');
    if (at < 0) continue;
    owners.set(line.slice(at + 2), line.slice(0, at).split(',')[0].split(':')[0].trim());
  }
  return owners;
}

/** Debian packages of the libraries on the host's link line, plus what it compiles in or always links. */
export function hostDebianPackages({ pkgConfigModules, alwaysIncluded }) {
  const libs = execFileSync('pkg-config', ['--libs', ...pkgConfigModules], { encoding: 'utf8' })
    .split(/\s+/)
    .filter((flag) => flag.startsWith('-l'))
    .map((flag) => flag.slice(2));
  const dir = execFileSync('pkg-config', ['--variable=libdir', pkgConfigModules[0]], { encoding: 'utf8' }).trim();
  const files = [...new Set(libs)].map((lib) => {
    const path = join(dir, `lib${lib}.so`);
    if (!existsSync(path)) throw new Error(`host library ${lib} not found at ${path}`);
    return realpathSync(path);
  });
  // With merged /usr a library may be registered under /lib only.
  const owners = ownersOf([...files, ...files.map((f) => f.replace(/^\/usr\/lib\//, '/lib/'))]);
  const packages = files.map((file) => {
    const owner = owners.get(file) ?? owners.get(file.replace(/^\/usr\/lib\//, '/lib/'));
    if (!owner) throw new Error(`no Debian package owns ${file}`);
    return owner;
  });
  return [...new Set([...packages, ...alwaysIncluded])].sort();
}

/** Installed version and home page of each package, by name. */
export function debianPackageInfo(names) {
  const info = new Map();
  for (const line of dpkgQuery(['-W', '-f', '${Package}\t${Version}\t${Homepage}\n', ...names]).split('\n')) {
    const [name, version, homepage = ''] = line.split('\t');
    if (name && version) info.set(name, { version, homepage });
  }
  for (const name of names) if (!info.has(name)) throw new Error(`debian:${name} is not installed`);
  return info;
}

// --- the data ----------------------------------------------------------------

/** Puts entries together: texts deduplicated by id and sorted, packages in the given order. */
export function assembleLicenseData(entries, { desktopVersion, generatedAt }) {
  const licenses = new Map();
  const packages = [];
  const seen = new Set();
  for (const entry of entries) {
    if (seen.has(entry.package.id)) continue;
    seen.add(entry.package.id);
    const licenseIds = [];
    for (const t of entry.texts) {
      const id = textId(t.text);
      if (!licenses.has(id)) licenses.set(id, { id, name: t.name, spdx: t.spdx, text: t.text });
      if (!licenseIds.includes(id)) licenseIds.push(id);
    }
    packages.push({ ...entry.package, licenseIds });
  }
  const sorted = [...licenses.values()].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  return { schemaVersion: SCHEMA_VERSION, desktopVersion, generatedAt, packages, licenses: sorted };
}

/** Problems of a data record; empty when it is sound. */
export function checkLicenseData(data, expectedPackageIds = []) {
  const problems = [];
  const ids = data.licenses.map((l) => l.id);
  for (const l of data.licenses) if (l.id !== textId(l.text)) problems.push(`licence ${l.id} is not the SHA-256 of its text`);
  for (let i = 1; i < ids.length; i += 1) if (!(ids[i - 1] < ids[i])) problems.push(`licence ids not sorted and unique at ${ids[i]}`);
  const known = new Set(ids);
  const listed = new Set();
  for (const p of data.packages) {
    if (listed.has(p.id)) problems.push(`package ${p.id} listed twice`);
    listed.add(p.id);
    if (p.licenseIds.length === 0) problems.push(`package ${p.id} has no licence text`);
    for (const id of p.licenseIds) if (!known.has(id)) problems.push(`package ${p.id} names missing licence ${id}`);
  }
  for (const id of expectedPackageIds) if (!listed.has(id)) problems.push(`bundled package ${id} is missing from the licence data`);
  return problems;
}

/** The module text: the data written by JSON.stringify, each field also exported by name. */
export function licenseModuleSource(data) {
  return [
    `const data = ${JSON.stringify(data)};`,
    'export default data;',
    'export const { schemaVersion, desktopVersion, generatedAt, packages, licenses } = data;',
    '',
  ].join('\n');
}
