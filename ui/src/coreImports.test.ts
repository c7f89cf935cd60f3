// The interface reaches core/ only through the "@core/<module>" alias, so a
// core module can be found by one search and moved without editing paths.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const uiRoot = resolve(import.meta.dirname, '..');
const coreRoot = resolve(uiRoot, '../core');

function sourcesUnder(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourcesUnder(path);
    return /\.(ts|tsx|mts|mjs)$/.test(entry.name) ? [path] : [];
  });
}

/** Every module specifier of a file: static imports, re-exports and dynamic imports. */
export function specifiersOf(source: string): string[] {
  const found = [
    ...source.matchAll(/^\s*(?:import|export)\b[^'";]*?\bfrom\s+['"]([^'"]+)['"]/gm),
    ...source.matchAll(/^\s*import\s+['"]([^'"]+)['"]/gm),
    ...source.matchAll(/\bimport\(\s*['"]([^'"]+)['"]\s*\)/g),
  ];
  return found.map((match) => match[1]!);
}

/** The specifiers that reach into core/ by a relative path, or name core/ in an alias form other than "@core/<module>". */
export function strayCoreImports(file: string, source: string): string[] {
  return specifiersOf(source).filter((specifier) => {
    if (specifier.startsWith('@core')) return !/^@core\/[\w-]+$/.test(specifier);
    if (!specifier.startsWith('.')) return false;
    const target = relative(coreRoot, resolve(dirname(file), specifier));
    return !target.startsWith('..');
  });
}

describe('imports of core/ from the interface', () => {
  it.each([
    ["import { a } from '../../../core/records';", ['../../../core/records']],
    ["export type { B } from '../../../core/envelope';", ['../../../core/envelope']],
    ["const m = await import('../../../core/insights');", ['../../../core/insights']],
    ["import { a } from '@core/records';", []],
    ["import { a } from '@core/records/extra';", ['@core/records/extra']],
    ["import { a } from './storageClient';", []],
    ["import settings from '../../../build-settings.json';", []],
  ])('%s is flagged as %j', (source, expected) => {
    expect(strayCoreImports(join(uiRoot, 'src/storage/x.ts'), source)).toEqual(expected);
  });

  it('use "@core/<module>" everywhere in ui/', () => {
    const stray = sourcesUnder(uiRoot).flatMap((file) =>
      strayCoreImports(file, readFileSync(file, 'utf8')).map((specifier) => `${relative(uiRoot, file)}: ${specifier}`),
    );
    expect(stray).toEqual([]);
  });
});
