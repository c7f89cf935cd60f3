// The failures of saving and moving data that the interface must tell apart.

import { hasErrorCode } from '../host/bridge';
import { OLD_PRIMARY_KEPT, REVISION_CONFLICT } from '../host/errorCodes';

/** The refusal of a save whose expected revision is not the stored one (host and browser alike). */
export { REVISION_CONFLICT };

/** Message of the refusal to save or move data that was never loaded. */
export const STORAGE_UNAVAILABLE = 'storage-unavailable';

/**
 * Message of a folder change that happened although the old folder's primary
 * file could not be deleted: the new folder is in use.
 */
export const OLD_PRIMARY_FILE_KEPT = 'old-primary-file-kept';

/** True when the failure is the host's (or the browser adapter's) refusal of a stale revision. */
export function isRevisionConflict(error: unknown): boolean {
  return hasErrorCode(error, REVISION_CONFLICT);
}

/** True when the host moved to the new folder but could not delete the old primary file. */
export function isOldPrimaryKept(error: unknown): boolean {
  return hasErrorCode(error, OLD_PRIMARY_KEPT);
}

/** Code of a save refused because the browser's storage for the page has no room left. */
export const STORAGE_FULL = 'STORAGE_FULL';

/** True when a save failed because the browser's storage is full. */
export function isStorageFull(error: unknown): boolean {
  return hasErrorCode(error, STORAGE_FULL);
}

/** True for the exception a Web Storage write throws when the quota is reached (names differ by engine). */
export function isQuotaExceeded(error: unknown): boolean {
  if (typeof error !== 'object' || error === null) return false;
  const { name, code } = error as { name?: unknown; code?: unknown };
  return name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || code === 22 || code === 1014;
}
