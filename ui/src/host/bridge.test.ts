import { afterEach, describe, expect, it } from 'vitest';
import { HostError, errorCode, errorText, invoke, isInsideHost } from './bridge';
import { installFakeHost, removeFakeHost } from './fakeHost';

afterEach(removeFakeHost);

describe('host bridge', () => {
  it('tests for the host anew on every call', () => {
    expect(isInsideHost()).toBe(false);
    installFakeHost({});
    expect(isInsideHost()).toBe(true);
    removeFakeHost();
    expect(isInsideHost()).toBe(false);
    (globalThis as { __WENDMOOR_HOST__?: unknown }).__WENDMOOR_HOST__ = { invoke: 'not a function' };
    expect(isInsideHost()).toBe(false);
  });

  it('sends nothing outside the host', async () => {
    await expect(invoke('get_diagnostics_status')).rejects.toThrow('host-unavailable');
  });

  it('passes the name and arguments (an empty object by default) and answers the result', async () => {
    const host = installFakeHost({ get_diagnostics_status: () => ({ enabled: true, incidentCount: null }) });
    expect(await invoke('get_diagnostics_status')).toEqual({ enabled: true, incidentCount: null });
    await invoke('set_diagnostics_enabled', { enabled: false });
    expect(host.calls).toEqual([
      { name: 'get_diagnostics_status', args: {} },
      { name: 'set_diagnostics_enabled', args: { enabled: false } },
    ]);
  });

  it.each([
    // What the bridge script rejects with: the code and the exact text.
    [
      'a host failure with its code',
      { code: 'DATA_FILE_UNREADABLE', message: '无法读取数据文件: Permission denied' },
      'DATA_FILE_UNREADABLE',
      '无法读取数据文件: Permission denied',
    ],
    ['a host failure without a code', { code: null, message: 'command x not allowed' }, null, 'command x not allowed'],
    ['a bare string', 'REVISION_CONFLICT', null, 'REVISION_CONFLICT'],
    ['an Error', new Error('load failed'), null, 'load failed'],
  ])('rejects with a HostError carrying the code and the exact text (%s)', async (_name, failure, code, message) => {
    installFakeHost({
      save_primary_document: () => {
        throw failure;
      },
    });
    const rejected = await invoke('save_primary_document', {}).catch((error: unknown) => error);
    expect(rejected).toBeInstanceOf(HostError);
    expect(rejected).toMatchObject({ code, message });
    // Printed, it is the host's text as it was.
    expect(String(rejected)).toBe(message);
  });

  it('reads the code of any failure that carries one', () => {
    expect(errorCode(new HostError('x', 'TARGET_EXISTS'))).toBe('TARGET_EXISTS');
    expect(errorCode({ code: 'newer-version' })).toBe('newer-version');
    expect(errorCode({ code: 22 })).toBeNull();
    expect(errorCode('TARGET_EXISTS')).toBeNull();
    expect(errorCode(null)).toBeNull();
  });

  it('reads the text of any failure', () => {
    expect(errorText({ message: 'm' })).toBe('m');
    expect(errorText(42)).toBe('42');
  });
});
