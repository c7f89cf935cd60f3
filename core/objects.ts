// Small helpers for building records without undefined-valued members.

/** A JSON-style record: an object that is neither null nor an array. */
export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Copy of `value` without the named members. */
export function omit<T extends object, K extends PropertyKey>(value: T, ...keys: K[]): Omit<T, K> {
  const copy = { ...value } as Record<PropertyKey, unknown>;
  for (const key of keys) delete copy[key];
  return copy as Omit<T, K>;
}

/** Copy of `value` where members whose value is undefined are left out. */
export function withoutUndefined<T extends object>(value: T): T {
  // fromEntries defines members, so even a "__proto__" member stays plain data.
  return Object.fromEntries(Object.entries(value).filter(([, member]) => member !== undefined)) as T;
}
