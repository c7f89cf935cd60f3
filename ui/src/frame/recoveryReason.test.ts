import { describe, expect, it } from 'vitest';
import * as codes from '../host/errorCodes';
import { recoveryReason } from './recoveryReason';

describe('the family of a load failure', () => {
  it.each([
    [codes.DATA_FILE_INVALID, 'invalid'],
    ['invalid-document', 'invalid'],
    [codes.DATA_FILE_UNREADABLE, 'unreadable'],
    [codes.DATA_FOLDER_UNREADABLE, 'unreadable'],
    [codes.CONFIG_FOLDER_UNKNOWN, 'unreadable'],
    [codes.APP_DATA_FOLDER_UNKNOWN, 'unreadable'],
    [codes.LOCATION_UNREADABLE, 'unreadable'],
    [codes.LOCATION_DAMAGED, 'unreadable'],
    ['newer-version', 'newer'],
    [codes.REVISION_CONFLICT, 'conflict'],
    ['unsupported-version', 'other'],
    [codes.TARGET_EXISTS, 'other'],
    ['toString', 'other'],
    [null, 'other'],
    [undefined, 'other'],
  ] as const)('%s is %s', (code, family) => {
    expect(recoveryReason(code)).toBe(family);
  });

  it('reads the code, never the words', () => {
    // Texts that once told the family by their wording now say nothing.
    for (const text of ['数据文件不是有效的 JSON: x', '无法读取数据文件: Permission denied (os error 13)', 'Unexpected end of JSON input']) {
      expect(recoveryReason(text)).toBe('other');
    }
  });
});
