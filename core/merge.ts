// Record-level merge of two versions of the schedule that grew apart from a
// common history (two machines saving the same synced file). Records are
// matched by id (priorities by week start), then merged field by field: a
// field changed on one side only takes that change, a field changed on both
// sides differently keeps one value and records the other as a decision the
// user can flip later. Nothing a side created is ever dropped.

import { isRecord } from './objects';
import type { AppData } from './records';

export type MergeCollection = 'events' | 'projects' | 'priorities' | 'document';

/** A field both sides changed differently: `kept` is in the result, `other` was set aside. */
export interface MergeDecision {
  collection: MergeCollection;
  /** The record's id (week start for priorities; "" for the document's own fields). */
  key: string;
  /** The field, or "recurrence.<field>" inside a series rule. */
  field: string;
  kept: unknown;
  other: unknown;
}

export interface MergeResult {
  appData: AppData;
  decisions: MergeDecision[];
}

export interface MergeOptions {
  /**
   * Versions the two sides descend from, oldest first. With one, the merge is
   * a plain three-way merge. With several (a copy whose exact ancestor is
   * unknown), a value found in an older version counts as the stale one.
   */
  ancestors: readonly AppData[];
  /**
   * Whether a record missing on the other side means the other side deleted
   * it. A copy whose history is unknown may simply predate the record.
   */
  otherDeletes?: boolean;
  /** On a field both sides changed differently, the other side's value is kept. */
  otherWins?: boolean;
}

type Rec = Record<string, unknown>;

const COLLECTIONS = ['events', 'projects', 'priorities'] as const;

export function deepEqual(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    return a.every((item, i) => deepEqual(item, b[i]));
  }
  if (!isRecord(a) || !isRecord(b) || Array.isArray(b)) return false;
  const aKeys = Object.keys(a).filter((k) => a[k] !== undefined);
  const bKeys = Object.keys(b).filter((k) => b[k] !== undefined);
  if (aKeys.length !== bKeys.length) return false;
  return aKeys.every((k) => deepEqual(a[k], b[k]));
}

function baseKey(collection: MergeCollection, record: Rec): string {
  const key = collection === 'priorities' ? record.weekStart : record.id;
  return typeof key === 'string' ? key : '';
}

/** Records by key; a repeated key gets a counter so that no record is hidden by another. */
function keyed(collection: MergeCollection, records: readonly unknown[]): Map<string, Rec> {
  const map = new Map<string, Rec>();
  const seen = new Map<string, number>();
  for (const record of records) {
    if (!isRecord(record)) continue;
    const key = baseKey(collection, record);
    const n = seen.get(key) ?? 0;
    seen.set(key, n + 1);
    map.set(n === 0 ? key : `${key}#${n}`, record);
  }
  return map;
}

function plainKey(key: string): string {
  const at = key.indexOf('#');
  return at < 0 ? key : key.slice(0, at);
}

class Merger {
  readonly decisions: MergeDecision[] = [];
  constructor(private readonly options: MergeOptions) {}

  /** The oldest ancestor version in which a field held this value; Infinity when none did. */
  private age(versions: readonly (Rec | undefined)[], pick: (r: Rec) => unknown, value: unknown): number {
    for (let i = 0; i < versions.length; i++) {
      const version = versions[i];
      if (version !== undefined && deepEqual(pick(version), value)) return i;
    }
    return Number.POSITIVE_INFINITY;
  }

  private resolve(
    collection: MergeCollection,
    key: string,
    field: string,
    versions: readonly (Rec | undefined)[],
    pick: (r: Rec) => unknown,
    local: unknown,
    other: unknown,
  ): unknown {
    if (deepEqual(local, other)) return local;
    const ageLocal = this.age(versions, pick, local);
    const ageOther = this.age(versions, pick, other);
    if (ageLocal < ageOther) return other;
    if (ageOther < ageLocal) return local;
    const [kept, setAside] = this.options.otherWins ? [other, local] : [local, other];
    this.decisions.push({ collection, key: plainKey(key), field, kept, other: setAside });
    return kept;
  }

  private mergeDates(versions: readonly (Rec | undefined)[], local: unknown, other: unknown): unknown {
    const localDates = Array.isArray(local) ? (local as unknown[]) : [];
    const otherDates = Array.isArray(other) ? (other as unknown[]) : [];
    let latest: unknown[] = [];
    for (const version of versions) {
      const rule = version?.recurrence;
      if (isRecord(rule) && Array.isArray(rule.excludedDates)) latest = rule.excludedDates as unknown[];
      else if (version !== undefined) latest = [];
    }
    const had = new Set(latest);
    const inLocal = new Set(localDates);
    const inOther = new Set(otherDates);
    // A date both still hold stays; a date only one holds stays when it is new, and goes when the other removed it.
    const keep = (date: unknown, elsewhere: Set<unknown>) => elsewhere.has(date) || !had.has(date);
    const merged = localDates.filter((d) => keep(d, inOther));
    for (const d of otherDates) if (!inLocal.has(d) && keep(d, inLocal)) merged.push(d);
    // A set: one side's list when it is that set, otherwise in date order, so
    // that both machines write the same list.
    const sameSet = (list: unknown[]) => list.length === merged.length && merged.every((d) => list.includes(d));
    if (sameSet(localDates)) return local;
    if (sameSet(otherDates)) return other;
    return merged.sort();
  }

  private mergeRule(
    collection: MergeCollection,
    key: string,
    versions: readonly (Rec | undefined)[],
    local: Rec,
    other: Rec,
  ): Rec {
    const ruleOf = (r: Rec): Rec | undefined => (isRecord(r.recurrence) ? r.recurrence : undefined);
    const merged: Rec = {};
    for (const field of unionKeys(local, other)) {
      const value =
        field === 'excludedDates'
          ? this.mergeDates(versions, local[field], other[field])
          : this.resolve(collection, key, `recurrence.${field}`, versions, (r) => ruleOf(r)?.[field], local[field], other[field]);
      if (value !== undefined) merged[field] = value;
    }
    if (local.excludedDates === undefined && other.excludedDates === undefined) delete merged.excludedDates;
    return merged;
  }

  mergeRecord(collection: MergeCollection, key: string, versions: readonly (Rec | undefined)[], local: Rec, other: Rec): Rec {
    if (deepEqual(local, other)) return local;
    const merged: Rec = {};
    for (const field of unionKeys(local, other)) {
      const l = local[field];
      const o = other[field];
      let value: unknown;
      // A series rule merges by its parts; every other value (the display range,
      // the focus session) is whole, since its parts only make sense together.
      if (collection === 'events' && field === 'recurrence' && isRecord(l) && isRecord(o)) {
        value = this.mergeRule(collection, key, versions, l, o);
      } else {
        value = this.resolve(collection, key, field, versions, (r) => r[field], l, o);
      }
      if (value !== undefined) merged[field] = value;
    }
    return deepEqual(merged, local) ? local : merged;
  }

  mergeCollection(collection: MergeCollection, ancestors: readonly Map<string, Rec>[], local: readonly unknown[], other: readonly unknown[]): Rec[] {
    const localMap = keyed(collection, local);
    const otherMap = keyed(collection, other);
    const versionsOf = (key: string) => ancestors.map((a) => a.get(key));
    const isUnchanged = (key: string, record: Rec) => versionsOf(key).some((v) => v !== undefined && deepEqual(v, record));
    const known = (key: string) => ancestors.some((a) => a.has(key));
    const result: Rec[] = [];
    for (const [key, l] of localMap) {
      const o = otherMap.get(key);
      if (o !== undefined) {
        result.push(this.mergeRecord(collection, key, versionsOf(key), l, o));
        continue;
      }
      // Deleted on the other side: gone unless this side changed it.
      const deletedThere = this.options.otherDeletes !== false && known(key);
      if (deletedThere && isUnchanged(key, l)) continue;
      result.push(l);
    }
    for (const [key, o] of otherMap) {
      if (localMap.has(key)) continue;
      if (known(key) && isUnchanged(key, o)) continue;
      result.push(o);
    }
    return result;
  }
}

function unionKeys(a: Rec, b: Rec): string[] {
  const keys = Object.keys(a);
  for (const k of Object.keys(b)) if (!(k in a)) keys.push(k);
  return keys;
}

function documentFields(appData: AppData): Rec {
  const rest: Rec = { ...(appData as unknown as Rec) };
  for (const c of COLLECTIONS) delete rest[c];
  return rest;
}

/**
 * Merges `other` into `local`. The result keeps local's record order, with
 * records only the other side has appended; merging with an unchanged side
 * gives the other side back as it is.
 */
export function mergeAppData(local: AppData, other: AppData, options: MergeOptions): MergeResult {
  const merger = new Merger(options);
  const merged: Rec = {};
  const localFields = documentFields(local);
  const otherFields = documentFields(other);
  const ancestorFields = options.ancestors.map(documentFields);
  const fields = merger.mergeRecord('document', '', ancestorFields, localFields, otherFields);
  for (const key of Object.keys(local)) {
    if ((COLLECTIONS as readonly string[]).includes(key)) {
      const c = key as (typeof COLLECTIONS)[number];
      const ancestors = options.ancestors.map((a) => keyed(c, a[c]));
      merged[key] = merger.mergeCollection(c, ancestors, local[c], other[c]);
    } else if (fields[key] !== undefined) {
      merged[key] = fields[key];
    }
  }
  for (const key of Object.keys(fields)) if (!(key in merged)) merged[key] = fields[key];
  for (const c of COLLECTIONS) if (!(c in merged)) merged[c] = [];
  const unchanged = merger.decisions.length === 0 && deepEqual(merged, local);
  return { appData: unchanged ? local : (merged as unknown as AppData), decisions: merger.decisions };
}

/** Three-way merge of two versions that both descend from `base`. */
export function mergeThreeWay(base: AppData, local: AppData, other: AppData): MergeResult {
  // One side did nothing: the other side as it is, in its own order.
  if (deepEqual(local, base)) return { appData: other, decisions: [] };
  if (deepEqual(other, base)) return { appData: local, decisions: [] };
  return mergeAppData(local, other, { ancestors: [base] });
}

function setField(record: Rec, field: string, value: unknown): Rec {
  const [head, sub] = field.split('.', 2) as [string, string | undefined];
  const copy: Rec = { ...record };
  if (sub === undefined) {
    if (value === undefined) delete copy[head];
    else copy[head] = value;
    return copy;
  }
  const inner: Rec = isRecord(copy[head]) ? { ...(copy[head] as Rec) } : {};
  if (value === undefined) delete inner[sub];
  else inner[sub] = value;
  copy[head] = inner;
  return copy;
}

/**
 * Takes the value a decision set aside. The decision comes back with its two
 * values swapped, so flipping it again restores the first choice; null when
 * its record no longer exists.
 */
export function flipDecision(appData: AppData, decision: MergeDecision): { appData: AppData; decision: MergeDecision } | null {
  const swapped: MergeDecision = { ...decision, kept: decision.other, other: decision.kept };
  if (decision.collection === 'document') {
    const next = setField(appData as unknown as Rec, decision.field, decision.other) as unknown as AppData;
    return { appData: next, decision: swapped };
  }
  const list = appData[decision.collection] as unknown as Rec[];
  const index = list.findIndex((r) => baseKey(decision.collection, r) === decision.key);
  if (index < 0) return null;
  const nextList = list.slice();
  nextList[index] = setField(list[index] as Rec, decision.field, decision.other);
  return { appData: { ...appData, [decision.collection]: nextList }, decision: swapped };
}
