// The command wire of the real window, fed directly through its message
// handler. Malformed save parts (missing, repeated, out of order, claiming
// too much, interleaved from two saves, a part count that lies) are each
// refused with the wire's code, the data file stays byte for byte as it was
// and the window still answers. Then a part left behind by a page that
// reloaded is never joined to the next save: an edit after the reload is
// saved and on disk. The document is over a mebibyte so the interface's own
// saves go in parts too.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { By } from 'selenium-webdriver';
import { makeProfile, waitFor } from '../lib/profile.mjs';
import { invoke, renameProfile, startDesktop } from '../lib/desktop.mjs';
import { completeData, envelope } from '../lib/weekFixture.mjs';

const SEED = Number(process.env.WENDMOOR_WIRE_SEED ?? 20261215);

// mulberry32: small, seeded, good enough to cut texts at varied places.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// About 1.6 MB of past one-off events with long notes.
function largeDocument() {
  const events = [];
  for (let n = 0; n < 3000; n += 1) {
    const day = new Date(Date.UTC(2019, 0, 1) + n * 86400000).toISOString().slice(0, 10);
    events.push({
      id: `00000000-0000-4000-8000-${String(100000 + n).padStart(12, '0')}`,
      date: day,
      start: '07:00',
      duration: 30,
      title: `Walk ${n}`,
      type: 'health',
      note: 'Around the lake and back. '.repeat(20),
    });
  }
  return envelope(completeData({ events }));
}

// Posts raw messages in order, each after the last was answered; the
// outcome of each: its answer, or the code and text of its refusal.
async function post(driver, messages) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const handler = window.webkit.messageHandlers.wendmoor;
     const outcomes = [];
     const read = (error) => {
       const text = typeof error === 'string' ? error : (error && error.message) || String(error);
       try {
         const reply = JSON.parse(text);
         return { ok: false, code: reply.code, message: reply.message };
       } catch (_) {
         return { ok: false, code: null, message: text };
       }
     };
     (async () => {
       for (const message of arguments[0]) {
         try {
           outcomes.push({ ok: true, value: await handler.postMessage(message) });
         } catch (error) {
           outcomes.push(read(error));
         }
       }
       done(outcomes);
     })();`,
    messages,
  );
}

const part = (id, index, text) => `+${id} ${index}\n${text}`;
const saveMessage = (parts, last) =>
  `${JSON.stringify({ name: 'save_primary_document', args: { force: true }, parts })}\n${last}`;

// Cuts a text into `count` pieces at seeded places.
function cut(text, count, next) {
  const places = new Set();
  while (places.size < count - 1) places.add(1 + Math.floor(next() * (text.length - 1)));
  const sorted = [...places].sort((a, b) => a - b);
  return [0, ...sorted].map((start, i) => text.slice(start, sorted[i] ?? text.length));
}

const profile = makeProfile();
mkdirSync(profile.dataFolder, { recursive: true });
writeFileSync(profile.primaryFile, JSON.stringify(largeDocument(), null, 2));
const app = await startDesktop(profile);
let step = 'start-up';
try {
  const { driver } = app;
  await waitFor(async () => (await driver.findElements(By.css('[data-testid="save-state"]'))).length > 0, {
    what: 'the frame',
  });
  await waitFor(async () => (await invoke(driver, 'load_primary_document')).ok, { what: 'the bridge' });
  // Whatever the interface writes at start is written before the file is taken as the reference.
  const saveState = await driver.findElement(By.css('[data-testid="save-state"]'));
  await waitFor(async () => (await saveState.getText()) === 'Saved locally', { what: '"Saved locally"' });
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const before = readFileSync(profile.primaryFile);

  // Two documents a careless joiner would happily mix: both valid, both
  // forced, so only the wire stands between them and the file.
  const next = random(SEED);
  const base = JSON.parse(before.toString('utf8'));
  const mine = JSON.stringify({ ...base, revision: 'wire-a', data: { ...base.data, appData: { ...base.data.appData, profileName: 'A' } } });
  const theirs = JSON.stringify({ ...base, revision: 'wire-b', data: { ...base.data, appData: { ...base.data.appData, profileName: 'B' } } });
  const a = cut(mine, 4, next);
  const b = cut(theirs, 4, next);
  const cases = [
    ['a missing part', [part('t1', 0, a[0]), part('t1', 2, a[2]), saveMessage({ id: 't1', count: 3 }, a[3])]],
    ['a missing first part', [part('t2', 1, a[1]), part('t2', 2, a[2]), saveMessage({ id: 't2', count: 3 }, a[3])]],
    ['a duplicated part', [part('t3', 0, a[0]), part('t3', 1, a[1]), part('t3', 1, a[1]), part('t3', 2, a[2]), saveMessage({ id: 't3', count: 4 }, a[3])]],
    ['parts out of order', [part('t4', 0, a[0]), part('t4', 2, a[2]), part('t4', 1, a[1]), saveMessage({ id: 't4', count: 3 }, a[3])]],
    ['a header claiming a huge index', [part('t5', 0, a[0]), part('t5', 999999999, a[1]), saveMessage({ id: 't5', count: 2 }, a[3])]],
    ['a header claiming a huge count', [part('t6', 0, a[0]), part('t6', 1, a[1]), part('t6', 2, a[2]), saveMessage({ id: 't6', count: 1e9 }, a[3])]],
    [
      'parts interleaved from two saves',
      [part('ta', 0, a[0]), part('tb', 0, b[0]), part('ta', 1, a[1]), part('tb', 1, b[1]), part('ta', 2, a[2]), saveMessage({ id: 'ta', count: 3 }, a[3])],
    ],
    ['a part count that says fewer', [part('t7', 0, a[0]), part('t7', 1, a[1]), part('t7', 2, a[2]), saveMessage({ id: 't7', count: 2 }, a[3])]],
    ['a part count that says more', [part('t8', 0, a[0]), part('t8', 1, a[1]), saveMessage({ id: 't8', count: 3 }, a[2] + a[3])]],
    ['a save naming parts that never came', [saveMessage({ id: 't9', count: 3 }, a[3])]],
    ['documentText given twice', [`${JSON.stringify({ name: 'save_primary_document', args: { force: true, documentText: mine } })}\n${mine}`]],
    ['a header line that is not JSON', [`{name: 'save_primary_document'}\n${mine}`]],
  ];
  for (const [what, messages] of cases) {
    step = what;
    const outcomes = await post(driver, messages);
    const last = outcomes.at(-1);
    assert.equal(last.ok, false, `the save went through: ${JSON.stringify(last)}`);
    assert.equal(last.code, 'MALFORMED_MESSAGE', `refused with ${JSON.stringify(last)}`);
    assert.match(last.message, /^malformed command message: /);
    assert.ok(readFileSync(profile.primaryFile).equals(before), 'the data file changed');
    const answer = await invoke(driver, 'load_primary_document');
    assert.equal(answer.ok, true, `the window no longer answers: ${JSON.stringify(answer)}`);
    assert.equal(answer.value.document.revision, base.revision);
  }

  // The same parts in order make a save the host takes: the refusals above
  // were about the sequences, not the pieces.
  step = 'a well-formed sequence';
  const whole = await post(driver, [part('tw', 0, a[0]), part('tw', 1, a[1]), part('tw', 2, a[2]), saveMessage({ id: 'tw', count: 3 }, a[3])]);
  assert.deepEqual(whole.at(-1), { ok: true, value: 'null' });
  assert.equal(JSON.parse(readFileSync(profile.primaryFile, 'utf8')).data.appData.profileName, 'A');

  // A save cut short under the first id an old page would use, then a reload.
  step = 'a part left behind by a reloaded page';
  const lone = await post(driver, [part('1', 0, b[0])]);
  assert.equal(lone[0].ok, true);
  await driver.navigate().refresh();
  await waitFor(async () => (await driver.findElements(By.css('[data-testid="profile-name"]'))).length > 0, {
    what: 'the page after the reload',
  });
  await renameProfile(driver, 'After the reload');
  await waitFor(
    async () => JSON.parse(readFileSync(profile.primaryFile, 'utf8')).data.appData.profileName === 'After the reload',
    { what: 'the edit on disk' },
  );
  const stateAfterReload = await driver.findElement(By.css('[data-testid="save-state"]'));
  await waitFor(async () => (await stateAfterReload.getText()) === 'Saved locally', { what: '"Saved locally"' });
  const saved = JSON.parse(readFileSync(profile.primaryFile, 'utf8'));
  assert.equal(saved.data.appData.events.length, 3000);
  console.log('desktop wire test passed');
} catch (error) {
  console.error(`wire test failed at "${step}" with seed ${SEED}`);
  throw error;
} finally {
  await app.close();
  profile.remove();
}
