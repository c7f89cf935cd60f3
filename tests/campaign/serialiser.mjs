// Differential fuzz of the page's serialiser against the host's writer on
// awkward documents: the text the page makes is written as it is only when it
// is byte for byte what the host's writer makes, and the file always reloads
// to the document the page meant.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { runnerImport } from 'vite';
import { check, invoke, makeProfile, random } from './lib.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const { documentText, documentPartsInSlices } = (await runnerImport(path.join(root, 'ui/src/storage/documentText.ts'))).module;

const NUMBERS = [
  0, -0, 1, -1, 0.1, 0.1 + 0.2, 1e21, 1e-7, -1e-7, 5e-324, 1.7976931348623157e308, 2 ** 53, 2 ** 53 + 2, -(2 ** 53),
  2 ** 63, 2 ** 64, -(2 ** 63), 1e300, 123456789012345680000, Number.NaN, Number.POSITIVE_INFINITY, 9007199254740993,
  4294967295, 4294967296, 1.5, -2.5e-10,
];

function codePoint(rng, halves) {
  switch (rng.int(9)) {
    case 0: return rng.int(0x20); // control characters
    case 1: return rng.pick([0x22, 0x5c, 0x2f, 0x7f, 0x2028, 0x2029, 0xfeff, 0xfffe, 0xffff, 0x85, 0xa0]);
    // A lone surrogate half, in a tenth of the documents: the host refuses those.
    case 2: return halves ? 0xd800 + rng.int(0x800) : 0x10000 + rng.int(0x100000);
    case 3: return 0x10000 + rng.int(0x100000); // every supplementary plane
    case 4: return 0xe000 + rng.int(0x2000); // sorts after surrogates in UTF-16, before them in UTF-8
    case 5: return 0x80 + rng.int(0x780);
    case 6: return 0x4e00 + rng.int(0x5000);
    default: return 0x20 + rng.int(0x5f);
  }
}

let halves = false;

function awkwardString(rng, longAllowed) {
  const length = longAllowed && rng.chance(0.02) ? 2000 + rng.int(20000) : rng.int(12);
  let text = '';
  for (let i = 0; i < length; i += 1) {
    const point = codePoint(rng, halves);
    text += point >= 0xd800 && point <= 0xdfff ? String.fromCharCode(point) : String.fromCodePoint(point);
  }
  return text;
}

function awkwardValue(rng, depth) {
  const kind = rng.int(depth > 3 ? 5 : 8);
  switch (kind) {
    case 0: return awkwardString(rng, true);
    case 1: return rng.pick(NUMBERS);
    case 2: return rng.int(2000000) - 1000000;
    case 3: return rng.pick([true, false, null]);
    case 4: return rng.chance(0.5) ? {} : [];
    case 5:
    case 6: {
      const object = {};
      for (let i = rng.int(6); i > 0; i -= 1) object[awkwardString(rng, false)] = awkwardValue(rng, depth + 1);
      return object;
    }
    default: return Array.from({ length: rng.int(6) }, () => awkwardValue(rng, depth + 1));
  }
}

function awkwardDocument(rng, n) {
  halves = rng.chance(0.1);
  const appData = { profileName: awkwardString(rng, false), events: [], extra: awkwardValue(rng, 0) };
  for (let i = rng.int(60); i > 0; i -= 1) {
    appData.events.push({ id: `e${i}`, title: awkwardString(rng, true), note: awkwardString(rng, false), weird: awkwardValue(rng, 1) });
  }
  return {
    formatVersion: 1,
    appVersion: '0.0.0',
    documentType: 'primary',
    savedAt: '2026-12-15T00:00:00.000Z',
    revision: `fuzz-${n}-${awkwardString(rng, false)}`,
    data: { appData, guideState: { runs: {}, dismissedInvites: [] }, languagePreference: 'en' },
  };
}

// What JSON means by the document: the reference a reload must give back.
const meaning = (value) => JSON.parse(JSON.stringify(value));

export async function run({ seed, documents }) {
  const profile = makeProfile('wendmoor-campaign-serialiser-');
  const rng = random(seed);
  const tally = { documents: 0, written: 0, refusedByBoth: 0, rewrittenByHost: 0, bytes: 0 };
  try {
    for (let n = 0; n < documents; n += 1) {
      // The command line carries at most 128 KiB in one argument.
      let document;
      let text;
      do {
        document = awkwardDocument(rng, n);
        text = documentText(document);
      } while (
        Buffer.byteLength(JSON.stringify({ documentText: text })) > 120000 ||
        Buffer.byteLength(JSON.stringify({ document: meaning(document) })) > 120000
      );
      // The sliced path (with the kept texts of unchanged items) makes the same text.
      const sliced = (await documentPartsInSlices(document, { sliceMs: 0, nextTask: () => Promise.resolve() })).flat().join('');
      check(sliced === text, seed, `document ${n}: the sliced text differs from the whole one`);
      assert.deepEqual(JSON.parse(text), meaning(document), `document ${n}: the page's text means another document (seed ${seed})`);
      tally.bytes += Buffer.byteLength(text);

      const asText = await invoke(profile.env, 'save_primary_document', { documentText: text, force: true });
      const fromText = asText.code === 0 ? readFileSync(profile.primaryFile, 'utf8') : null;
      const asValue = await invoke(profile.env, 'save_primary_document', { document: meaning(document), force: true });
      const fromValue = asValue.code === 0 ? readFileSync(profile.primaryFile, 'utf8') : null;
      tally.documents += 1;
      if (fromValue === null) {
        // A value the writer refuses must not be written from its text either.
        check(fromText === null, seed, `document ${n}: written from the page's text although the writer refuses it: ${asValue.code} ${asValue.stderr}`);
        tally.refusedByBoth += 1;
        continue;
      }
      check(fromText !== null, seed, `document ${n}: the page's text was refused (${asText.stderr.trim()}) but its value was written`);
      check(fromText === fromValue, seed, `document ${n}: the file from the page's text differs from the writer's`);
      // Numbers in exponent form are written differently by the two (1e-7 and
      // 1e-07): the host then writes its own text, slower but the same file.
      if (fromText !== text) tally.rewrittenByHost += 1;
      assert.deepEqual(JSON.parse(fromText), meaning(document), `document ${n}: the file does not reload to the document (seed ${seed})`);
      tally.written += 1;
    }
  } finally {
    profile.remove();
  }
  return tally;
}
