import { describe, expect, it } from 'vitest';
import { isOldPrimaryKept, isRevisionConflict } from './saveErrors';

describe('recognising save and move failures', () => {
  it.each([
    ['REVISION_CONFLICT', true],
    ['save failed: REVISION_CONFLICT (file changed)', true],
    [new Error('REVISION_CONFLICT'), true],
    ['无法写入临时数据文件: No space left', false],
  ])('isRevisionConflict(%s) is %s', (error, expected) => {
    expect(isRevisionConflict(error)).toBe(expected);
  });

  it.each([
    ['新位置已启用，但无法删除旧主数据文件: Permission denied', true],
    [new Error('新位置已启用，但无法删除旧主数据文件'), true],
    ['无法写入临时数据文件: 新位置已启用，但无法删除旧主数据文件', false],
    ['REVISION_CONFLICT', false],
  ])('isOldPrimaryKept(%s) is %s', (error, expected) => {
    expect(isOldPrimaryKept(error)).toBe(expected);
  });
});
