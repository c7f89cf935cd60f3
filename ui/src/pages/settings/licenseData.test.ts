import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import settings from '../../../../build-settings.json';
import {
  assembleLicenseData,
  checkLicenseData,
  debianPackage,
  licenseModuleSource,
  npmPackage,
  packageDirOf,
  spdxOfDebianLicense,
  textId,
} from '../../../../scripts/licenses/licenseData.mjs';
import { filterPackages, packageInPane, type LicensePackage } from './licenseData';

function npmFixture(files: Record<string, string>, manifest: Record<string, unknown>) {
  const dir = mkdtempSync(join(tmpdir(), 'license-npm-'));
  writeFileSync(join(dir, 'package.json'), JSON.stringify(manifest));
  for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
  return dir;
}

describe('licence data generation', () => {
  it('names every text by the SHA-256 of its text, stores each text once, sorted', () => {
    const mit = 'MIT License\n\nPermission is hereby granted…\n';
    const a = npmPackage(npmFixture({ LICENSE: mit }, { name: 'a', version: '1.0.0', license: 'MIT' }));
    const b = npmPackage(npmFixture({ 'LICENSE.md': mit, NOTICE: 'Copyright B' }, { name: '@s/b', version: '2.0.0', license: 'MIT' }));
    const c = npmPackage(
      npmFixture({ 'LICENSE-MIT': mit, 'LICENSE-APACHE': 'Apache License 2.0 text' }, { name: 'c', version: '3.0.0', license: 'MIT OR Apache-2.0' }),
    );
    const data = assembleLicenseData([a, b, c], { desktopVersion: settings.appVersion, generatedAt: '2026-03-02T10:00:00.000Z' });
    expect(data.licenses).toHaveLength(2);
    expect(checkLicenseData(data, ['npm:a@1.0.0', 'npm:@s/b@2.0.0', 'npm:c@3.0.0'])).toEqual([]);
    expect(data.packages.map((p) => p.id)).toEqual(['npm:a@1.0.0', 'npm:@s/b@2.0.0', 'npm:c@3.0.0']);
    expect(data.packages[1]).toMatchObject({ notices: ['Copyright B'], licenseIds: [textId(mit)] });
    expect(data.packages[2]!.licenseIds).toHaveLength(2);
    expect(textId('abc')).toBe('sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad');
  });

  it('fails for a package without a licence file', () => {
    const dir = npmFixture({ 'README.md': 'hi' }, { name: 'bare', version: '1.0.0', license: 'MIT' });
    expect(() => npmPackage(dir)).toThrow('npm:bare@1.0.0 has no licence file');
  });

  it('finds what is wrong with broken data', () => {
    const good = assembleLicenseData([npmPackage(npmFixture({ LICENSE: 'x' }, { name: 'a', version: '1.0.0', license: 'MIT' }))], {
      desktopVersion: 'v',
      generatedAt: 't',
    });
    const tampered = { ...good, licenses: [{ ...good.licenses[0]!, text: 'changed' }] };
    expect(checkLicenseData(tampered)[0]).toMatch(/is not the SHA-256 of its text/);
    const dangling = { ...good, packages: [{ ...good.packages[0]!, licenseIds: ['sha256:00'] }] };
    expect(checkLicenseData(dangling)[0]).toMatch(/names missing licence/);
    expect(checkLicenseData(good, ['npm:react@19.0.0'])).toEqual(['bundled package npm:react@19.0.0 is missing from the licence data']);
  });

  it('finds the package folder of a bundled module', () => {
    expect(packageDirOf('/w/node_modules/react/index.js')).toBe('/w/node_modules/react');
    expect(packageDirOf('/w/node_modules/a/node_modules/@s/b/dist/x.js?commonjs')).toBe('/w/node_modules/a/node_modules/@s/b');
    expect(packageDirOf('../node_modules/@fontsource/dm-mono/files/x.woff2')).toBe('../node_modules/@fontsource/dm-mono');
    expect(packageDirOf('/w/ui/src/main.tsx')).toBeNull();
  });

  it('reads a machine-readable Debian copyright file', () => {
    const root = mkdtempSync(join(tmpdir(), 'license-deb-'));
    mkdirSync(join(root, 'doc', 'libdemo1'), { recursive: true });
    mkdirSync(join(root, 'common'));
    writeFileSync(join(root, 'common', 'LGPL-2.1'), 'GNU LESSER GENERAL PUBLIC LICENSE 2.1 full text\n');
    writeFileSync(
      join(root, 'doc', 'libdemo1', 'copyright'),
      [
        'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/',
        'Source: https://demo.example/',
        '',
        'Files: *',
        'Copyright: 2020 Demo Authors',
        'License: LGPL-2.1+',
        '',
        'Files: tools/*',
        'Copyright: 2021 Someone',
        'License: Expat',
        '',
        'License: LGPL-2.1+',
        ' This library is free software.',
        ' .',
        ' On Debian systems see /usr/share/common-licenses/LGPL-2.1.',
        '',
        'License: Expat',
        ' Permission is hereby granted, free of charge.',
        '',
      ].join('\n'),
    );
    const entry = debianPackage('libdemo1', '1.0-1', '', { docRoot: join(root, 'doc'), commonRoot: join(root, 'common') });
    expect(entry.package).toMatchObject({
      id: 'debian:libdemo1@1.0-1',
      ecosystem: 'debian',
      licenseExpression: 'LGPL-2.1-or-later AND MIT',
      source: 'https://demo.example/',
    });
    expect(entry.package.notices[0]).toContain('2020 Demo Authors');
    expect(entry.texts.map((t) => t.text)).toEqual([
      'This library is free software.\n\nOn Debian systems see /usr/share/common-licenses/LGPL-2.1.',
      'GNU LESSER GENERAL PUBLIC LICENSE 2.1 full text\n',
      'Permission is hereby granted, free of charge.',
    ]);
  });

  it.each([
    ['GPL-2+', 'GPL-2.0-or-later'],
    ['Expat', 'MIT'],
    ['LGPL-2+ or MPL-1.1', '(LGPL-2.0-or-later OR MPL-1.1)'],
    ['BSD-3-clause and Expat', '(BSD-3-Clause AND MIT)'],
    ['GPL-2+ with Font exception', 'LicenseRef-Debian-GPL-2-with-Font-exception'],
  ])('Debian licence %s is %s', (field, spdx) => {
    expect(spdxOfDebianLicense(field)).toBe(spdx);
  });

  it('writes the module with JSON.stringify, so any text survives', async () => {
    const tricky = 'line\u2028sep `${x}` </script> "quoted" \\ end';
    const data = assembleLicenseData([{ package: { id: 'npm:t@1', ecosystem: 'npm', name: 't', version: '1', licenseExpression: 'MIT', notices: [], source: '' }, texts: [{ name: 'T', spdx: 'MIT', text: tricky }] }], {
      desktopVersion: 'v',
      generatedAt: 't',
    });
    const url = `data:text/javascript,${encodeURIComponent(licenseModuleSource(data))}`;
    const module = await import(/* @vite-ignore */ url);
    expect(module.default).toEqual(data);
    expect(module.licenses[0].text).toBe(tricky);
    expect(module.schemaVersion).toBe(1);
  });
});

describe('licence browser rules', () => {
  const pkg = (name: string, version: string, ecosystem: string, licenseExpression: string): LicensePackage => ({
    id: `${ecosystem}:${name}@${version}`,
    ecosystem,
    name,
    version,
    licenseExpression,
    licenseIds: [],
    notices: [],
    source: '',
  });
  const packages = [
    pkg('react', '19.2.0', 'npm', 'MIT'),
    pkg('zlib1g', '1:1.2.13', 'debian', 'Zlib'),
    pkg('semver', '7.8.6', 'npm', 'ISC'),
    pkg('admit-one', '2.0.0', 'npm', 'Apache-2.0'),
    pkg('libgtk-3-0', '3.24.38', 'debian', 'LGPL-2.0-or-later AND MIT'),
  ];

  it.each([
    ['', ['react', 'zlib1g', 'semver', 'admit-one', 'libgtk-3-0']],
    ['  mit ', ['react', 'admit-one', 'libgtk-3-0']],
    ['DEBIAN', ['zlib1g', 'libgtk-3-0']],
    ['.2.', ['react', 'zlib1g']],
    ['7.8', ['semver']],
    ['nothing-like-it', []],
  ])('query %j shows %j in the data order', (query, names) => {
    expect(filterPackages(packages, query).map((p) => p.name)).toEqual(names);
  });

  it('shows the first match when the selection is hidden, and the selection again when it is not', () => {
    const selected = 'npm:semver@7.8.6';
    expect(packageInPane(filterPackages(packages, 'mit'), selected)?.name).toBe('react');
    expect(packageInPane(filterPackages(packages, ''), selected)?.name).toBe('semver');
    expect(packageInPane(filterPackages(packages, 'zzz'), selected)).toBeUndefined();
  });
});
