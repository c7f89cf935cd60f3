import { describe, expect, it } from 'vitest';
import { HostError } from '../host/bridge';
import { isOldPrimaryKept, isRevisionConflict } from './saveErrors';

describe('recognising save and move failures', () => {
  it.each([
    [new HostError('REVISION_CONFLICT', 'REVISION_CONFLICT'), true],
    [{ code: 'REVISION_CONFLICT', message: 'REVISION_CONFLICT' }, true],
    [new HostError('无法写入临时数据文件: No space left', 'TEMPORARY_NOT_WRITTEN'), false],
    // Only the code counts, never the words.
    ['REVISION_CONFLICT', false],
    [new Error('REVISION_CONFLICT'), false],
  ])('isRevisionConflict(%s) is %s', (error, expected) => {
    expect(isRevisionConflict(error)).toBe(expected);
  });

  it.each([
    [new HostError('新位置已启用，但无法删除旧主数据文件: Permission denied', 'OLD_PRIMARY_KEPT'), true],
    [new HostError('无法写入临时数据文件: 新位置已启用，但无法删除旧主数据文件', 'TEMPORARY_NOT_WRITTEN'), false],
    // The words alone are not recognised.
    [new Error('新位置已启用，但无法删除旧主数据文件'), false],
    [new HostError('REVISION_CONFLICT', 'REVISION_CONFLICT'), false],
  ])('isOldPrimaryKept(%s) is %s', (error, expected) => {
    expect(isOldPrimaryKept(error)).toBe(expected);
  });
});
