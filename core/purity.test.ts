// core/ stays free of the interface: no imports from ui/, React or packages
// (semver, the calendar file library and the build settings excepted), no browser globals, so every
// module runs in plain node, and no stores: state holders live in ui/.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const dir = import.meta.dirname;
const allowedOutside = new Set(['semver', 'ical.js', '../build-settings.json']);
const modules = readdirSync(dir).filter((f) => f.endsWith('.ts') && !f.endsWith('.test.ts') && !f.endsWith('.bench.ts'));

describe('core modules', () => {
  it.each(modules)('%s imports only sibling modules and uses no browser globals', (file) => {
    const source = readFileSync(join(dir, file), 'utf8');
    const specifiers = [...source.matchAll(/^\s*(?:import|export)[^'"]*from\s+['"]([^'"]+)['"]/gm)].map((m) => m[1]);
    for (const specifier of specifiers) {
      if (!allowedOutside.has(specifier!)) expect(specifier).toMatch(/^\.\/[\w]+$/);
    }
    expect(source).not.toMatch(/\b(window|document|localStorage|navigator)\s*[.[]/);
    expect(source).not.toMatch(/\b(Date\.now|Math\.random)\s*\(/);
    expect(source).not.toMatch(/\bsubscribe\s*[(:]/);
  });
});
