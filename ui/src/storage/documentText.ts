// The data file's own text, made by the interface so that the host can write
// it as it is: members in ascending order of their UTF-8 bytes, two-space
// indent, "[]" and "{}" when empty, raw UTF-8, no final newline — what the
// host's writer makes of the same value. Values follow JSON.stringify
// (toJSON, members that are undefined or functions left out, NaN as null).
//
// A large schedule takes long to write, so the work is cut into slices that
// each leave the main thread within a few milliseconds, and the text of every
// object inside an array is kept for the next save: the data is immutable, so
// an event that did not change is not written again.

let written = new WeakMap<object, { indent: string; text: string }>();

/**
 * The kept texts cost memory the size of the file; they pay while the user
 * is editing and saves follow each other. This long after the last save they
 * are dropped, and the next save writes every item again (in slices).
 */
export const KEEP_WRITTEN_MS = 5 * 60_000;
let forgetTimer: ReturnType<typeof setTimeout> | null = null;

function keepWrittenForAWhile(): void {
  if (forgetTimer !== null) clearTimeout(forgetTimer);
  forgetTimer = setTimeout(() => {
    written = new WeakMap();
    forgetTimer = null;
  }, KEEP_WRITTEN_MS);
  // A test runner or script may end while the timer waits.
  (forgetTimer as { unref?: () => void }).unref?.();
}

/** Orders member names by code point, which is the order of their UTF-8 bytes. */
export function compareMemberNames(a: string, b: string): number {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; i += 1) {
    const x = a.charCodeAt(i);
    const y = b.charCodeAt(i);
    if (x === y) continue;
    // UTF-16 puts U+E000..U+FFFF after the surrogates of U+10000 and above.
    if (x >= 0xd800 && y >= 0xd800) return codeOrder(x) - codeOrder(y);
    return x - y;
  }
  return a.length - b.length;
}

function codeOrder(unit: number): number {
  return unit >= 0xe000 ? unit - 0x800 : unit + 0x2000;
}

type Plain = Record<string, unknown>;

/** The value JSON.stringify would write for a member, or undefined when it leaves it out. */
function prepared(value: unknown, key: string): unknown {
  if (value !== null && typeof value === 'object') {
    const toJSON = (value as { toJSON?: unknown }).toJSON;
    if (typeof toJSON === 'function') value = toJSON.call(value, key);
    if (value instanceof Number || value instanceof String || value instanceof Boolean) value = value.valueOf();
  }
  if (value === undefined || typeof value === 'function' || typeof value === 'symbol') return undefined;
  return value;
}

function scalar(value: unknown): string {
  if (value === null) return 'null';
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'number') return Number.isFinite(value) ? String(value) : 'null';
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  // BigInt: the same refusal as JSON.stringify.
  return JSON.stringify(value);
}

function sortedMembers(object: Plain): [string, unknown][] {
  const members: [string, unknown][] = [];
  for (const key of Object.keys(object).sort(compareMemberNames)) {
    const value = prepared(object[key], key);
    if (value !== undefined) members.push([key, value]);
  }
  return members;
}

function writeObject(members: [string, unknown][], indent: string, write: (v: unknown, i: string) => string): string {
  if (members.length === 0) return '{}';
  const inner = indent + '  ';
  const parts = members.map(([key, value]) => inner + JSON.stringify(key) + ': ' + write(value, inner));
  return '{\n' + parts.join(',\n') + '\n' + indent + '}';
}

// Items of the document's own lists (events, projects, …) keep their text.
function writeItem(item: unknown, indent: string, index: number, keep: boolean): string {
  const value = prepared(item, String(index));
  if (value === undefined) return 'null';
  if (value === null || typeof value !== 'object') return scalar(value);
  if (!keep || value !== item) return writeValue(value, indent);
  const cached = written.get(value);
  if (cached !== undefined && cached.indent === indent) return cached.text;
  const text = writeValue(value, indent);
  written.set(value, { indent, text });
  return text;
}

function writeValue(value: unknown, indent: string): string {
  if (value === null || typeof value !== 'object') return scalar(value);
  if (Array.isArray(value)) {
    if (value.length === 0) return '[]';
    const inner = indent + '  ';
    const parts: string[] = [];
    for (let i = 0; i < value.length; i += 1) parts.push(inner + writeItem(value[i], inner, i, false));
    return '[\n' + parts.join(',\n') + '\n' + indent + ']';
  }
  return writeObject(sortedMembers(value as Plain), indent, writeValue);
}

const ITEMS_PER_CLOCK_CHECK = 32;

/**
 * The spine of the document (objects outside arrays) as a generator that
 * yields whenever the slice's time is up; each array item is written whole.
 * Pieces go into `out` and are joined once at the end: joining at every
 * level would copy the whole text again at each.
 */
function* writeSliced(value: unknown, indent: string, outOfTime: () => boolean, out: string[]): Generator<void, void> {
  if (value === null || typeof value !== 'object') {
    out.push(scalar(value));
    return;
  }
  const inner = indent + '  ';
  if (Array.isArray(value)) {
    if (value.length === 0) {
      out.push('[]');
      return;
    }
    out.push('[\n');
    // The kept text of each item goes in as it is, between shared pieces:
    // a save of years then makes no new string per item, only the parts.
    const lead = ',\n' + inner;
    for (let i = 0; i < value.length; i += 1) {
      out.push(i === 0 ? inner : lead, writeItem(value[i], inner, i, true));
      if (i % ITEMS_PER_CLOCK_CHECK === ITEMS_PER_CLOCK_CHECK - 1 && outOfTime()) yield;
    }
    out.push('\n' + indent + ']');
    return;
  }
  const members = sortedMembers(value as Plain);
  if (members.length === 0) {
    out.push('{}');
    return;
  }
  out.push('{\n');
  for (let j = 0; j < members.length; j += 1) {
    const [key, member] = members[j]!;
    out.push((j > 0 ? ',\n' : '') + inner + JSON.stringify(key) + ': ');
    yield* writeSliced(member, inner, outOfTime, out);
  }
  out.push('\n' + indent + '}');
}

/** The file's text of a value, in one go. */
export function documentText(value: unknown): string {
  const top = prepared(value, '');
  return top === undefined ? 'null' : writeValue(top, '');
}

export interface SliceOptions {
  /** Longest stretch of work before the main thread is given back. */
  sliceMs?: number;
  now?: () => number;
  /** Resolves in a later task. */
  nextTask?: () => Promise<void>;
  /** Told how long the longest slice took and how many there were, once the text is written. */
  onSlices?: (longestMs: number, count: number) => void;
}

function nextTaskByMessage(): Promise<void> {
  if (typeof MessageChannel === 'undefined') return new Promise((resolve) => setTimeout(resolve, 0));
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/** The same text as documentText, written in slices of at most about `sliceMs` each. */
export async function documentTextInSlices(value: unknown, options: SliceOptions = {}): Promise<string> {
  return (await documentPartsInSlices(value, options)).flat().join('');
}

/**
 * Characters of one part. Each part is one message to the host, posted in a
 * task of its own: a quarter mebibyte keeps that task short on both sides.
 */
export const PART_LENGTH = 1 << 18;

/**
 * The same text in parts of about PART_LENGTH characters (never split inside
 * a piece, so never between the halves of a surrogate pair), written in
 * slices. Each part is the list of its pieces, joined only when it is sent:
 * joined here, all parts would be alive at once until the last was posted,
 * and a save of years would leave the engine's collector tens of megabytes
 * more to clear.
 */
export async function documentPartsInSlices(value: unknown, options: SliceOptions = {}): Promise<string[][]> {
  const sliceMs = options.sliceMs ?? 8;
  const now = options.now ?? (() => performance.now());
  const nextTask = options.nextTask ?? nextTaskByMessage;
  let began = now();
  let deadline = began + sliceMs;
  let longest = 0;
  let count = 1;
  const top = prepared(value, '');
  if (top === undefined) return [['null']];
  const out: string[] = [];
  const outOfTime = () => now() >= deadline;
  const pause = async () => {
    longest = Math.max(longest, now() - began);
    await nextTask();
    count += 1;
    began = now();
    deadline = began + sliceMs;
  };
  const steps = writeSliced(top, '', outOfTime, out);
  while (!steps.next().done) await pause();
  const parts: string[][] = [];
  let pending: string[] = [];
  let length = 0;
  for (const piece of out) {
    pending.push(piece);
    length += piece.length;
    if (length < PART_LENGTH) continue;
    parts.push(pending);
    pending = [];
    length = 0;
  }
  if (pending.length > 0 || parts.length === 0) parts.push(pending);
  keepWrittenForAWhile();
  // Whatever the caller does with the parts runs in a task of its own.
  await pause();
  options.onSlices?.(longest, count - 1);
  return parts;
}
