// The failures of saving and moving data that the interface must tell apart.

import { errorText } from '../host/bridge';

/** The refusal of a save whose expected revision is not the stored one (host and browser alike). */
export const REVISION_CONFLICT = 'REVISION_CONFLICT';

/** Message of the refusal to save or move data that was never loaded. */
export const STORAGE_UNAVAILABLE = 'storage-unavailable';

/**
 * Message of a folder change that happened although the old folder's primary
 * file could not be deleted: the new folder is in use.
 */
export const OLD_PRIMARY_FILE_KEPT = 'old-primary-file-kept';

/** True when the failure is the host's (or the browser adapter's) refusal of a stale revision. */
export function isRevisionConflict(error: unknown): boolean {
  return errorText(error).includes(REVISION_CONFLICT);
}

// The host's words when the new folder was recorded but the old file stayed.
const OLD_PRIMARY_NOT_DELETED = '新位置已启用，但无法删除旧主数据文件';

/** True when the host moved to the new folder but could not delete the old primary file. */
export function isOldPrimaryKept(error: unknown): boolean {
  return errorText(error).startsWith(OLD_PRIMARY_NOT_DELETED);
}
