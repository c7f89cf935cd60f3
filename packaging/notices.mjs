// Writes the package's copyright file (Debian machine-readable format): the
// program itself, the npm packages of its run-time dependency tree, which the
// interface bundle draws from, and the header-only library compiled into the
// host. Libraries the host links dynamically ship their own copyright files.
// Usage: node packaging/notices.mjs PRODUCT-NAME > copyright
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const product = process.argv[2];
const root = new URL('..', import.meta.url).pathname;
const lock = JSON.parse(readFileSync(join(root, 'package-lock.json'), 'utf8'));

// Continuation lines of a field: one space in front, empty lines as " .".
const indent = (text) =>
  text
    .replace(/\r\n?/g, '\n')
    .trimEnd()
    .split('\n')
    .map((line) => (line.trim() === '' ? ' .' : ` ${line.replace(/\t/g, '    ')}`))
    .join('\n');

function licenceText(dir) {
  const names = readdirSync(dir).filter((name) => /^(licen[cs]e|copying|notice)(\.|-|$)/i.test(name)).sort();
  return names.map((name) => readFileSync(join(dir, name), 'utf8').trim()).join('\n\n');
}

// Texts Debian installs once under /usr/share/common-licenses are referred to,
// not repeated; a NOTICE file still travels with them.
const common = { 'Apache-2.0': 'Apache-2.0', 'MPL-2.0': 'MPL-2.0', 'LGPL-2.1': 'LGPL-2.1', 'GPL-3.0': 'GPL-3' };

function licenceBody(dir, licence) {
  if (common[licence]) {
    const notices = readdirSync(dir)
      .filter((name) => /^notice(\.|$)/i.test(name))
      .map((name) => readFileSync(join(dir, name), 'utf8').trim());
    return [`On Debian systems the full text of ${licence} is in /usr/share/common-licenses/${common[licence]}.`, ...notices].join('\n\n');
  }
  return licenceText(dir) || `The package ships no licence file; its manifest names ${licence}.`;
}

const paragraphs = [
  [
    'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/',
    `Upstream-Name: ${product}`,
  ].join('\n'),
  [
    'Files: *',
    `Copyright: The ${product} developers`,
    'License: LicenseRef-proprietary',
    indent(`All rights reserved. ${product} is distributed as is, without warranty of any kind.`),
  ].join('\n'),
];

const entries = Object.entries(lock.packages)
  .filter(([path, info]) => path.startsWith('node_modules/') && !info.dev && !info.optional)
  .sort(([a], [b]) => a.localeCompare(b));
for (const [path, info] of entries) {
  const dir = join(root, path);
  const name = path.slice(path.lastIndexOf('node_modules/') + 'node_modules/'.length);
  const manifest = JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8'));
  const licence = info.license ?? manifest.license;
  if (!licence) throw new Error(`${name} names no licence`);
  const repository = manifest.repository?.url ?? manifest.repository;
  paragraphs.push(
    [
      `Files: bundled/npm/${name}/*`,
      `Comment: npm package ${name} ${info.version}${repository ? `, ${repository}` : ''}`,
      'Copyright: see the licence text',
      `License: ${licence}`,
      indent(licenceBody(dir, licence)),
    ].join('\n'),
  );
}

// Compiled into the host from its headers.
const json = readFileSync('/usr/share/doc/nlohmann-json3-dev/copyright', 'utf8');
const expat = json.split(/\n\n/).find((paragraph) => paragraph.startsWith('License: Expat\n '));
paragraphs.push(
  [
    'Files: bundled/nlohmann-json/*',
    'Copyright: 2013-2022 Niels Lohmann',
    expat ? expat.trimEnd() : 'License: Expat',
  ].join('\n'),
);

process.stdout.write(`${paragraphs.join('\n\n')}\n`);
