import { afterEach, describe, expect, it } from 'vitest';
import { errorText, invoke, isInsideHost } from './bridge';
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
    ['a host error string', '无法读取数据文件: Permission denied', '无法读取数据文件: Permission denied'],
    ['an Error', new Error('REVISION_CONFLICT'), 'REVISION_CONFLICT'],
  ])('rejects with the failure as a plain string (%s)', async (_name, failure, expected) => {
    installFakeHost({
      save_primary_document: () => {
        throw failure;
      },
    });
    await expect(invoke('save_primary_document', {})).rejects.toBe(expected);
  });

  it('reads the text of any failure', () => {
    expect(errorText({ message: 'm' })).toBe('m');
    expect(errorText(42)).toBe('42');
  });
});
