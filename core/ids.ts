/** Produces a fresh identifier for a new record. */
export type IdSource = () => string;

/** Random version-4 UUID in canonical lower-case form, from the platform's cryptographic source. */
export const randomId: IdSource = () => globalThis.crypto.randomUUID();
