// The family of a load failure, read from its code, so the recovery screen
// can explain it in the user's language. The host's codes come with its
// exact (Chinese) texts, which are shown but never parsed; the document
// checks of the interface have codes of their own.
import {
  APP_DATA_FOLDER_UNKNOWN,
  CONFIG_FOLDER_UNKNOWN,
  DATA_FILE_INVALID,
  DATA_FILE_UNREADABLE,
  DATA_FOLDER_UNREADABLE,
  LOCATION_DAMAGED,
  LOCATION_UNREADABLE,
  REVISION_CONFLICT,
} from '../host/errorCodes';

export type RecoveryReason = 'invalid' | 'unreadable' | 'newer' | 'conflict' | 'other';

export const RECOVERY_REASON_KEYS: Record<RecoveryReason, string> = {
  invalid: 'storageReasonInvalid',
  unreadable: 'storageReasonUnreadable',
  newer: 'storageReasonNewer',
  conflict: 'storageReasonConflict',
  other: 'storageReasonOther',
};

const REASONS: Record<string, RecoveryReason> = {
  [REVISION_CONFLICT]: 'conflict',
  'newer-version': 'newer',
  [DATA_FILE_INVALID]: 'invalid',
  'invalid-document': 'invalid',
  [DATA_FILE_UNREADABLE]: 'unreadable',
  [DATA_FOLDER_UNREADABLE]: 'unreadable',
  [CONFIG_FOLDER_UNKNOWN]: 'unreadable',
  [APP_DATA_FOLDER_UNKNOWN]: 'unreadable',
  [LOCATION_UNREADABLE]: 'unreadable',
  [LOCATION_DAMAGED]: 'unreadable',
};

export function recoveryReason(code: string | null | undefined): RecoveryReason {
  return (code != null && Object.hasOwn(REASONS, code) ? REASONS[code] : undefined) ?? 'other';
}
