// The family of a load failure, read from the error text, so the recovery
// screen can explain it in the user's language. The host words its errors in
// Chinese ("数据文件不是有效的 JSON: …"); the browser's JSON parser and the
// document checks word theirs in English or as codes.
export type RecoveryReason = 'invalid' | 'unreadable' | 'newer' | 'conflict' | 'other';

export const RECOVERY_REASON_KEYS: Record<RecoveryReason, string> = {
  invalid: 'storageReasonInvalid',
  unreadable: 'storageReasonUnreadable',
  newer: 'storageReasonNewer',
  conflict: 'storageReasonConflict',
  other: 'storageReasonOther',
};

export function recoveryReason(error: string): RecoveryReason {
  if (error.includes('REVISION_CONFLICT')) return 'conflict';
  if (error.includes('newer-version')) return 'newer';
  // The host's context comes first; its cause may mention JSON too.
  if (/^(无法读取|无法定位|数据目录配置)/.test(error)) return 'unreadable';
  if (/JSON/i.test(error) || error.includes('invalid-document')) return 'invalid';
  if (/os error|permission denied|no such file/i.test(error)) return 'unreadable';
  return 'other';
}
