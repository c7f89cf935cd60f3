import { describe, expect, it } from 'vitest';
import { recoveryReason } from './recoveryReason';

describe('the family of a load failure', () => {
  it.each([
    ['数据文件不是有效的 JSON: [json.exception.parse_error.101] parse error at line 1, column 2', 'invalid'],
    ["Expected ',' or '}' after property value in JSON at position 12", 'invalid'],
    ['Unexpected end of JSON input', 'invalid'],
    ['JSON Parse error: Unexpected EOF', 'invalid'],
    ['invalid-document', 'invalid'],
    ['数据目录配置已损坏: expected a JSON string', 'unreadable'],
    ['无法读取数据文件: Permission denied (os error 13)', 'unreadable'],
    ['无法读取数据目录: No such file or directory (os error 2)', 'unreadable'],
    ['无法定位应用数据目录: HOME is not set', 'unreadable'],
    ['newer-version', 'newer'],
    ['REVISION_CONFLICT', 'conflict'],
    ['unsupported-version', 'other'],
    ['load-failed', 'other'],
    ['host-unavailable', 'other'],
  ])('%s is %s', (error, family) => {
    expect(recoveryReason(error)).toBe(family);
  });
});
