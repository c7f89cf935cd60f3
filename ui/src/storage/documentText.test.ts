import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import { KEEP_WRITTEN_MS, PART_LENGTH, compareMemberNames, documentPartsInSlices, documentText, documentTextInSlices } from './documentText';

// What the host's writer gives for a value whose numbers are integers: the
// value as JSON.stringify sees it, members sorted by their UTF-8 bytes.
function reference(value: unknown): string {
  const sortDeep = (v: unknown): unknown =>
    Array.isArray(v)
      ? v.map(sortDeep)
      : v !== null && typeof v === 'object'
        ? Object.fromEntries(
            Object.keys(v)
              .sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)))
              .map((k) => [k, sortDeep((v as Record<string, unknown>)[k])]),
          )
        : v;
  return JSON.stringify(sortDeep(JSON.parse(JSON.stringify(value))), null, 2);
}

function random(seed: number) {
  let state = seed;
  return (n: number) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % n;
  };
}

const pieces = ['a', 'Z', 'Zoë', '周末', '🌿', '\uE000', '\uFFFD', '"', '\\', '\n', '\t', '\u0001', '\u001f', '\u007f', '/', ' ', '_'];

function randomValue(next: (n: number) => number, depth: number): unknown {
  const text = () => Array.from({ length: next(5) }, () => pieces[next(pieces.length)]).join('');
  switch (next(depth > 3 ? 6 : 9)) {
    case 0: return null;
    case 1: return next(2) === 1;
    case 2: return next(2_000_000_000) - 1_000_000_000;
    case 3: return Number.MAX_SAFE_INTEGER - next(1000);
    case 4: return [undefined, NaN, Infinity, -0][next(4)];
    case 5: return text();
    case 6: return new Date(Date.UTC(2026, next(12), 1 + next(28)));
    case 7: {
      const list: unknown[] = Array.from({ length: next(5) }, () => randomValue(next, depth + 1));
      if (next(4) === 0) list.length += 2; // holes
      return list;
    }
    default: {
      const object: Record<string, unknown> = {};
      for (let i = next(6); i > 0; i -= 1) object[text()] = randomValue(next, depth + 1);
      return object;
    }
  }
}

describe('the data file text', () => {
  it('orders member names by their UTF-8 bytes, not by UTF-16 units', () => {
    const names = ['b', 'a', '\uFFFD', '🌿', 'ä', '\uE000', 'A', '', 'ab', '周末'];
    const byBytes = [...names].sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)));
    expect([...names].sort(compareMemberNames)).toEqual(byBytes);
    expect(byBytes.indexOf('🌿')).toBeGreaterThan(byBytes.indexOf('\uFFFD'));
  });

  it('is what the host writes for random values, whole or in slices of any size', async () => {
    const next = random(20261215);
    for (let round = 0; round < 300; round += 1) {
      const value = { events: Array.from({ length: next(40) }, () => randomValue(next, 2)), other: randomValue(next, 1) };
      const expected = reference(value);
      expect(documentText(value)).toBe(expected);
      // A clock that is always out of time yields after every 32 items.
      let tasks = 0;
      const sliced = await documentTextInSlices(value, {
        now: () => 0,
        sliceMs: 0,
        nextTask: async () => {
          tasks += 1;
        },
      });
      expect(sliced).toBe(expected);
      if (value.events.length >= 32) expect(tasks).toBeGreaterThan(0);
      // The second save takes kept texts of the same items.
      expect(await documentTextInSlices(value)).toBe(expected);
    }
  });

  it('comes in parts of about PART_LENGTH characters that never cut a surrogate pair', async () => {
    const events = Array.from({ length: 12000 }, (_, i) => ({ id: `e${i}`, title: `🌿 walk ${i} 周末`, note: '🌿'.repeat(i % 7) }));
    const value = { data: { events } };
    // Each part comes as its pieces, joined by the bridge as it posts it.
    const parts = (await documentPartsInSlices(value)).map((pieces) => pieces.join(''));
    expect(parts.join('')).toBe(reference(value));
    expect(parts.length).toBeGreaterThan(1);
    for (const part of parts) {
      expect(part.length).toBeLessThan(2 * PART_LENGTH);
      const first = part.charCodeAt(0);
      const last = part.charCodeAt(part.length - 1);
      expect(first >= 0xdc00 && first <= 0xdfff).toBe(false);
      expect(last >= 0xd800 && last <= 0xdbff).toBe(false);
    }
    expect(await documentPartsInSlices(undefined)).toEqual([['null']]);
  });

  it('matches the host format fixture', () => {
    const fixtures = path.resolve(import.meta.dirname, '../../../host/tests/fixtures');
    const input = JSON.parse(readFileSync(path.join(fixtures, 'format_input.json'), 'utf8'));
    // Fractions and exponents are the host's to write (it rewrites any text
    // that holds them); the integers stay.
    input.data.appData.numbers = [0, -7, 123456789012345];
    const expected = readFileSync(path.join(fixtures, 'format_expected.json'), 'utf8').replace(
      /(123456789012345),\n(?: +[^\n]+,\n)+ +100\.0\n/,
      '$1\n',
    );
    expect(expected).toContain('123456789012345\n      ],');
    expect(documentText(input)).toBe(expected);
  });

  it('writes a changed item anew and an unchanged one from the kept text', async () => {
    const first = { id: 'a', title: 'Old' };
    const second = { id: 'b', title: 'Same' };
    const before = { events: [first, second] };
    await documentTextInSlices(before);
    const after = { events: [{ ...first, title: 'New' }, second] };
    expect(await documentTextInSlices(after)).toBe(reference(after));
    // The same object at another depth is written with that depth's indent.
    const moved = { deeper: { events: [second] } };
    expect(await documentTextInSlices(moved)).toBe(reference(moved));
  });

  it('writes an unchanged item again only once its kept text was dropped, a while after the last save', async () => {
    vi.useFakeTimers();
    try {
      let reads = 0;
      const event = {
        id: 'e1',
        get title() {
          reads += 1;
          return 'Walk';
        },
      };
      const value = { events: [event] };
      const nextTask = async () => {};
      const expected = reference(value);
      reads = 0;
      expect(await documentTextInSlices(value, { nextTask })).toBe(expected);
      expect(reads).toBe(1);
      // Saves that follow each other take the kept text, and each keeps it longer.
      await vi.advanceTimersByTimeAsync(KEEP_WRITTEN_MS - 1000);
      expect(await documentTextInSlices(value, { nextTask })).toBe(expected);
      await vi.advanceTimersByTimeAsync(KEEP_WRITTEN_MS - 1000);
      expect(await documentTextInSlices(value, { nextTask })).toBe(expected);
      expect(reads).toBe(1);
      await vi.advanceTimersByTimeAsync(KEEP_WRITTEN_MS);
      expect(await documentTextInSlices(value, { nextTask })).toBe(expected);
      expect(reads).toBe(2);
    } finally {
      vi.useRealTimers();
    }
  });
});
