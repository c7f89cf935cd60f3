import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { deepEqual, flipDecision, mergeAppData, mergeThreeWay, type MergeDecision } from './merge';
import type { AppData, CalendarEvent, Project, WeeklyPriority } from './records';

const DAYS = ['2026-01-05', '2026-01-06', '2026-01-07', '2026-01-08', '2026-01-09', '2026-01-10', '2026-01-11'];
const TITLES = ['Run', 'Read', 'Cook', 'Call mum', 'Nap'];
const STARTS = ['07:00', '09:30', '12:00', '18:15'];
const TYPES = ['rest', 'health', 'life', 'focus'] as const;
const COLORS = ['#aa3344', '#3344aa', '#44aa33'];
const WEEKS = ['2025-12-29', '2026-01-05', '2026-01-12', '2026-01-19'];

function event(id: string, n: number, series: boolean): CalendarEvent {
  const e: CalendarEvent = {
    id,
    date: DAYS[n % DAYS.length]!,
    start: STARTS[n % STARTS.length]!,
    duration: 30 + (n % 4) * 15,
    title: TITLES[n % TITLES.length]!,
    type: TYPES[n % TYPES.length]!,
    note: '',
  };
  if (series) e.recurrence = { frequency: 'daily', excludedDates: [DAYS[(n + 1) % DAYS.length]!] };
  return e;
}

const baseArb: fc.Arbitrary<AppData> = fc
  .record({
    events: fc.array(fc.tuple(fc.nat(20), fc.boolean()), { maxLength: 6 }),
    projects: fc.nat(3),
    priorities: fc.subarray(WEEKS),
  })
  .map(({ events, projects, priorities }) => ({
    events: events.map(([n, series], i) => event(`e${i}`, n, series)),
    projects: Array.from({ length: projects }, (_, i): Project => ({
      id: `p${i}`,
      name: `Project ${i}`,
      description: '',
      color: COLORS[i % COLORS.length]!,
      archived: false,
      createdAt: '2026-01-01T00:00:00.000Z',
    })),
    priorities: priorities.map((weekStart): WeeklyPriority => ({ weekStart, title: 'Ship it', completed: false })),
    profileName: 'Ada',
    calendarDisplay: { start: '08:00', end: '21:00' },
  }));

// One edit: a kind and a few numbers the kind reads against the document it changes.
type Edit = { kind: number; a: number; b: number };
const editArb: fc.Arbitrary<Edit> = fc.record({ kind: fc.nat(13), a: fc.nat(50), b: fc.nat(50) });

function pickIndex<T>(list: readonly T[], n: number): number {
  return list.length === 0 ? -1 : n % list.length;
}

function replaceAt<T>(list: readonly T[], index: number, value: T): T[] {
  const copy = list.slice();
  copy[index] = value;
  return copy;
}

// Applies an edit script as a window on one machine would: creations get ids
// of their own side, edits keep a record's place.
function applyEdits(doc: AppData, edits: readonly Edit[], side: string): AppData {
  let d = doc;
  edits.forEach(({ kind, a, b }, step) => {
    const ei = pickIndex(d.events, a);
    const target = ei >= 0 ? d.events[ei]! : undefined;
    switch (kind) {
      case 0:
        d = { ...d, events: [...d.events, event(`${side}-e${step}`, b, b % 3 === 0)] };
        break;
      case 1:
        if (target) d = { ...d, events: replaceAt(d.events, ei, { ...target, title: TITLES[b % TITLES.length]! }) };
        break;
      case 2:
        if (target) d = { ...d, events: replaceAt(d.events, ei, { ...target, start: STARTS[b % STARTS.length]!, duration: 15 * (1 + (b % 6)) }) };
        break;
      case 3:
        if (target) {
          const { projectId: _, ...rest } = target;
          const project = d.projects[pickIndex(d.projects, b)];
          d = { ...d, events: replaceAt(d.events, ei, b % 2 === 0 || !project ? rest : { ...rest, projectId: project.id }) };
        }
        break;
      case 4:
        if (target) d = { ...d, events: d.events.filter((_, i) => i !== ei) };
        break;
      case 5:
      case 6: {
        // Exclude a date from a series, or take one back.
        if (!target?.recurrence) break;
        const day = DAYS[b % DAYS.length]!;
        const dates = target.recurrence.excludedDates ?? [];
        const next = dates.includes(day) ? dates.filter((x) => x !== day) : [...dates, day];
        d = { ...d, events: replaceAt(d.events, ei, { ...target, recurrence: { ...target.recurrence, excludedDates: next } }) };
        break;
      }
      case 7: {
        // Detach one occurrence: the series skips the date, a single event takes it.
        if (!target?.recurrence) break;
        const day = DAYS[b % DAYS.length]!;
        const dates = target.recurrence.excludedDates ?? [];
        if (dates.includes(day)) break;
        const series = { ...target, recurrence: { ...target.recurrence, excludedDates: [...dates, day] } };
        const { recurrence: _, ...single } = target;
        const detached: CalendarEvent = { ...single, id: `${side}-d${step}`, date: day, recurrenceSourceId: target.id, recurrenceOriginalDate: day };
        d = { ...d, events: [...replaceAt(d.events, ei, series), detached] };
        break;
      }
      case 8:
        if (target?.recurrence) d = { ...d, events: replaceAt(d.events, ei, { ...target, recurrence: { ...target.recurrence, frequency: b % 2 ? 'weekly' : 'monthly' } }) };
        break;
      case 9: {
        const pi = pickIndex(d.projects, a);
        if (pi < 0) break;
        const p = d.projects[pi]!;
        d = { ...d, projects: replaceAt(d.projects, pi, b % 2 ? { ...p, name: `Renamed ${b % 3}` } : { ...p, color: COLORS[b % COLORS.length]!, archived: !p.archived }) };
        break;
      }
      case 10:
        if (b % 2) {
          const project: Project = { id: `${side}-p${step}`, name: 'New', description: '', color: COLORS[0]!, archived: false, createdAt: '2026-01-02T00:00:00.000Z' };
          d = { ...d, projects: [...d.projects, project] };
        } else {
          const pi = pickIndex(d.projects, a);
          if (pi >= 0) d = { ...d, projects: d.projects.filter((_, i) => i !== pi) };
        }
        break;
      case 11: {
        const week = WEEKS[a % WEEKS.length]!;
        const at = d.priorities.findIndex((p) => p.weekStart === week);
        const changed: WeeklyPriority = { weekStart: week, title: `Goal ${b % 3}`, completed: b % 2 === 0 };
        d = { ...d, priorities: at < 0 ? [...d.priorities, changed] : replaceAt(d.priorities, at, { ...d.priorities[at]!, ...(b % 4 < 2 ? { title: changed.title } : { completed: !d.priorities[at]!.completed }) }) };
        break;
      }
      case 12:
        d = { ...d, profileName: `Name ${b % 3}` };
        break;
      default:
        d = { ...d, calendarDisplay: { start: STARTS[b % 2]!, end: '22:00' } };
    }
  });
  return d;
}

const scenarioArb = fc.record({
  base: baseArb,
  x: fc.array(editArb, { maxLength: 8 }),
  y: fc.array(editArb, { maxLength: 8 }),
});

type Rec = Record<string, unknown>;
const COLLECTIONS = ['events', 'projects', 'priorities'] as const;
type Collection = (typeof COLLECTIONS)[number];

function byKey(collection: Collection, doc: AppData): Map<string, Rec> {
  const list = doc[collection] as unknown as Rec[];
  return new Map(list.map((r) => [String(collection === 'priorities' ? r.weekStart : r.id), r]));
}

function hasDecision(decisions: readonly MergeDecision[], collection: string, key: string, field: string): boolean {
  return decisions.some((d) => d.collection === collection && d.key === key && d.field === field);
}

// The oracle: what a merge must keep of one side's changes, given the other's.
function checkSideKept(base: AppData, mine: AppData, theirs: AppData, merged: AppData, decisions: readonly MergeDecision[]): void {
  for (const c of COLLECTIONS) {
    const b = byKey(c, base);
    const m = byKey(c, mine);
    const t = byKey(c, theirs);
    const r = byKey(c, merged);
    for (const [key, record] of m) {
      // Created here: present.
      if (!b.has(key)) {
        expect(r.has(key), `${c} ${key} created on one side`).toBe(true);
        continue;
      }
      const before = b.get(key)!;
      const changed = !deepEqual(before, record);
      const other = t.get(key);
      if (other === undefined) {
        // Deleted there: kept only when changed here, and then as changed here.
        expect(r.has(key), `${c} ${key} deleted on one side`).toBe(changed);
        if (changed) expect(r.get(key)).toEqual(record);
        continue;
      }
      const result = r.get(key);
      expect(result, `${c} ${key} on both sides`).toBeDefined();
      for (const field of new Set([...Object.keys(record), ...Object.keys(before)])) {
        if (field === 'recurrence' && record.recurrence && other.recurrence && before.recurrence) {
          checkRule(c, key, before.recurrence as Rec, record.recurrence as Rec, other.recurrence as Rec, result!.recurrence as Rec, decisions);
          continue;
        }
        if (deepEqual(before[field], record[field])) continue;
        if (!deepEqual(before[field], other[field]) && !deepEqual(record[field], other[field])) {
          expect(hasDecision(decisions, c, key, field), `${c} ${key}.${field} changed on both`).toBe(true);
          continue;
        }
        expect(result![field], `${c} ${key}.${field}`).toEqual(record[field]);
      }
    }
    // Deleted here and unchanged there: gone.
    for (const [key, record] of t) {
      if (b.has(key) && !m.has(key) && deepEqual(b.get(key), record)) expect(r.has(key)).toBe(false);
    }
  }
  for (const field of ['profileName', 'calendarDisplay'] as const) {
    if (deepEqual(base[field], mine[field])) continue;
    if (!deepEqual(base[field], theirs[field]) && !deepEqual(mine[field], theirs[field])) {
      expect(hasDecision(decisions, 'document', '', field)).toBe(true);
    } else {
      expect(merged[field]).toEqual(mine[field]);
    }
  }
}

function checkRule(c: string, key: string, before: Rec, mine: Rec, theirs: Rec, result: Rec, decisions: readonly MergeDecision[]): void {
  expect(result).toBeDefined();
  const was = new Set((before.excludedDates as string[] | undefined) ?? []);
  const now = new Set((mine.excludedDates as string[] | undefined) ?? []);
  const got = new Set((result.excludedDates as string[] | undefined) ?? []);
  for (const day of now) if (!was.has(day)) expect(got.has(day), `${key} excluded ${day} added`).toBe(true);
  for (const day of was) if (!now.has(day)) expect(got.has(day), `${key} excluded ${day} removed`).toBe(false);
  for (const field of ['frequency', 'monthEndFallback', 'endsBefore']) {
    if (deepEqual(before[field], mine[field])) continue;
    if (!deepEqual(before[field], theirs[field]) && !deepEqual(mine[field], theirs[field])) {
      expect(hasDecision(decisions, c, key, `recurrence.${field}`)).toBe(true);
    } else {
      expect(result[field]).toEqual(mine[field]);
    }
  }
}

function keysOf(doc: AppData): Record<Collection, string[]> {
  return Object.fromEntries(COLLECTIONS.map((c) => [c, [...byKey(c, doc).keys()].sort()])) as Record<Collection, string[]>;
}

function sortedRecords(doc: AppData): Record<Collection, Rec[]> {
  return Object.fromEntries(COLLECTIONS.map((c) => [c, [...byKey(c, doc).entries()].sort(([a], [b]) => a.localeCompare(b)).map(([, r]) => r)])) as Record<Collection, Rec[]>;
}

describe('mergeThreeWay', () => {
  it('keeps every change of both sides, against the oracle', () => {
    fc.assert(
      fc.property(scenarioArb, ({ base, x, y }) => {
        const left = applyEdits(base, x, 'x');
        const right = applyEdits(base, y, 'y');
        const { appData, decisions } = mergeThreeWay(base, left, right);
        checkSideKept(base, left, right, appData, decisions);
        checkSideKept(base, right, left, appData, decisions);
      }),
      { numRuns: 400 },
    );
  });

  it('gives a side back unchanged when the other side did nothing', () => {
    fc.assert(
      fc.property(scenarioArb, ({ base, x }) => {
        const changed = applyEdits(base, x, 'x');
        expect(mergeThreeWay(base, changed, base)).toEqual({ appData: changed, decisions: [] });
        expect(mergeThreeWay(base, base, changed)).toEqual({ appData: changed, decisions: [] });
      }),
    );
  });

  it('holds the same records whichever side merges', () => {
    fc.assert(
      fc.property(scenarioArb, ({ base, x, y }) => {
        const left = applyEdits(base, x, 'x');
        const right = applyEdits(base, y, 'y');
        const one = mergeThreeWay(base, left, right);
        const two = mergeThreeWay(base, right, left);
        expect(keysOf(one.appData)).toEqual(keysOf(two.appData));
        expect(one.decisions.length).toBe(two.decisions.length);
      }),
    );
  });

  it('lands on the same document on both machines once each takes the merge', () => {
    fc.assert(
      fc.property(scenarioArb, ({ base, x, y }) => {
        const left = applyEdits(base, x, 'x');
        const right = applyEdits(base, y, 'y');
        // The first machine merges and saves; the second, with its own save
        // refused, merges that file in turn and agrees on everything but the
        // fields both changed, where each keeps its own until one saves last.
        const first = mergeThreeWay(base, left, right);
        const second = mergeThreeWay(base, right, first.appData);
        if (first.decisions.length === 0) expect(sortedRecords(second.appData)).toEqual(sortedRecords(first.appData));
        expect(keysOf(second.appData)).toEqual(keysOf(first.appData));
        // With nothing pending, the second machine just takes the file.
        expect(mergeThreeWay(right, right, first.appData).appData).toBe(first.appData);
      }),
    );
  });
});

describe('merge cases', () => {
  const base: AppData = {
    events: [event('a', 0, false), event('s', 1, true)],
    projects: [],
    priorities: [],
    profileName: 'Ada',
    calendarDisplay: { start: '08:00', end: '21:00' },
  };
  const withEvent = (doc: AppData, id: string, patch: Partial<CalendarEvent>): AppData => ({
    ...doc,
    events: doc.events.map((e) => (e.id === id ? { ...e, ...patch } : e)),
  });

  it('takes both field changes of one record and keeps this side on the same field', () => {
    const local = withEvent(base, 'a', { title: 'Mine', note: 'local note' });
    const other = withEvent(base, 'a', { title: 'Theirs', start: '18:15' });
    const { appData, decisions } = mergeThreeWay(base, local, other);
    expect(appData.events[0]).toMatchObject({ title: 'Mine', note: 'local note', start: '18:15' });
    expect(decisions).toEqual([{ collection: 'events', key: 'a', field: 'title', kept: 'Mine', other: 'Theirs' }]);

    const flipped = flipDecision(appData, decisions[0]!);
    expect(flipped?.appData.events[0]).toMatchObject({ title: 'Theirs', note: 'local note', start: '18:15' });
    expect(flipped?.decision).toMatchObject({ kept: 'Theirs', other: 'Mine' });
    expect(flipDecision(flipped!.appData, flipped!.decision)?.appData).toEqual(appData);
  });

  it('keeps an event edited on one side and deleted on the other, from either side', () => {
    const edited = withEvent(base, 'a', { title: 'Edited' });
    const deleted = { ...base, events: base.events.filter((e) => e.id !== 'a') };
    for (const [local, other] of [
      [edited, deleted],
      [deleted, edited],
    ] as const) {
      expect(mergeThreeWay(base, local, other).appData.events.find((e) => e.id === 'a')?.title).toBe('Edited');
    }
  });

  it('merges excluded dates of a series as a set', () => {
    const rule = base.events[1]!.recurrence!;
    const local = withEvent(base, 's', { recurrence: { ...rule, excludedDates: [...rule.excludedDates!, '2026-01-09'] } });
    const other = withEvent(base, 's', { recurrence: { ...rule, excludedDates: ['2026-01-10'] } });
    const merged = mergeThreeWay(base, local, other).appData.events[1]!.recurrence!;
    expect([...merged.excludedDates!].sort()).toEqual(['2026-01-09', '2026-01-10']);
  });

  it('keeps members it does not know', () => {
    const local = { ...base, extra: { kept: 1 } } as AppData;
    const other = { ...base, events: [...base.events, event('b', 2, false)] };
    const merged = mergeThreeWay(base, local, other).appData as AppData & { extra?: unknown };
    expect(merged.extra).toEqual({ kept: 1 });
    expect(merged.events.map((e) => e.id)).toEqual(['a', 's', 'b']);
  });
});

describe('merging a copy of unknown history', () => {
  // Both machines started from `old`; this one saved `mine`, the other
  // machine's save survived only as a copy. What this machine has now is not
  // history, so only `old` is an ancestor.
  const old: AppData = {
    events: [event('a', 0, false), event('b', 1, false)],
    projects: [],
    priorities: [],
    profileName: 'Ada',
    calendarDisplay: { start: '08:00', end: '21:00' },
  };
  const mine: AppData = { ...old, events: [{ ...old.events[0]!, title: 'Mine' }, old.events[1]!, event('m', 3, false)] };
  const copy: AppData = { ...old, events: [old.events[0]!, { ...old.events[1]!, note: 'theirs' }, event('c', 4, false)] };

  it('takes the newer value of each field and keeps records either side lacks', () => {
    const { appData, decisions } = mergeAppData(mine, copy, { ancestors: [old], otherDeletes: false });
    expect(appData.events.map((e) => [e.id, e.title, e.note])).toEqual([
      ['a', 'Mine', ''],
      ['b', old.events[1]!.title, 'theirs'],
      ['m', mine.events[2]!.title, ''],
      ['c', copy.events[2]!.title, ''],
    ]);
    expect(decisions).toEqual([]);
  });

  it('lets the newer copy win a field both changed and keeps the older value for review', () => {
    const copyTitled: AppData = { ...copy, events: [{ ...copy.events[0]!, title: 'Theirs' }, ...copy.events.slice(1)] };
    const { appData, decisions } = mergeAppData(mine, copyTitled, { ancestors: [old], otherDeletes: false, otherWins: true });
    expect(appData.events[0]!.title).toBe('Theirs');
    expect(decisions).toEqual([{ collection: 'events', key: 'a', field: 'title', kept: 'Theirs', other: 'Mine' }]);
  });
});
