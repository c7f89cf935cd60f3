// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import * as bridge from '../host/bridge';
import { installFakeHost, removeFakeHost } from '../host/fakeHost';
import type { DiagnosticsClient, DiagnosticsClientOptions } from './diagnosticsClient';
import { createDiagnosticsClient, diagnosticsFileName } from './diagnosticsClient';

vi.mock('../host/bridge', async (importOriginal) => {
  const original = await importOriginal<typeof import('../host/bridge')>();
  return { ...original, invoke: vi.fn(original.invoke) };
});

let clients: DiagnosticsClient[] = [];

function start(options: DiagnosticsClientOptions = {}) {
  const client = createDiagnosticsClient({ beforeRestart: async () => {}, ...options });
  clients.push(client);
  return client;
}

const recorded = (host: ReturnType<typeof installFakeHost>) =>
  host.calls.filter((c) => c.name === 'record_diagnostic_event').map((c) => c.args.event);

afterEach(() => {
  for (const client of clients) client.dispose();
  clients = [];
  removeFakeHost();
  vi.mocked(bridge.invoke).mockClear();
  delete (globalThis as { __wendmoorBeforeExit?: unknown }).__wendmoorBeforeExit;
});

describe('start-up', () => {
  it('records "app_ready" only after the status has been read and applied', async () => {
    let answer!: (status: unknown) => void;
    let loadedWhenRecorded: boolean | undefined;
    const host = installFakeHost({
      get_diagnostics_status: () => new Promise((resolve) => (answer = resolve)),
      record_diagnostic_event: () => {
        loadedWhenRecorded = client.getSnapshot().loaded;
        return null;
      },
    });
    const client = start();
    await Promise.resolve();
    expect(recorded(host)).toEqual([]);
    expect(client.getSnapshot().loaded).toBe(false);

    answer({ enabled: true, incidentCount: 2 });
    await client.ready;
    expect(client.getSnapshot()).toEqual({ loaded: true, enabled: true, incidentCount: 2 });
    await vi.waitFor(() => expect(recorded(host)).toEqual(['app_ready']));
    expect(loadedWhenRecorded).toBe(true);
  });

  it('still records "app_ready" when diagnostics are off', async () => {
    const host = installFakeHost({ get_diagnostics_status: () => ({ enabled: false, incidentCount: null }) });
    const client = start();
    await client.ready;
    expect(client.getSnapshot()).toEqual({ loaded: true, enabled: false, incidentCount: null });
    expect(recorded(host)).toEqual(['app_ready']);
  });

  it('stays silent after a failed status read', async () => {
    const host = installFakeHost({
      get_diagnostics_status: () => {
        throw 'diagnostic marker unavailable';
      },
    });
    const client = start();
    await client.ready;
    expect(client.getSnapshot()).toEqual({ loaded: true, enabled: false, incidentCount: null });
    expect(recorded(host)).toEqual([]);
  });
});

describe('global error hooks', () => {
  it('records every uncaught error and unhandled rejection, until the client ends', async () => {
    const host = installFakeHost({ get_diagnostics_status: () => ({ enabled: true, incidentCount: null }) });
    const client = start();
    await client.ready;
    window.dispatchEvent(new ErrorEvent('error', { message: 'first' }));
    window.dispatchEvent(new ErrorEvent('error', { message: 'first' }));
    window.dispatchEvent(new Event('unhandledrejection'));
    expect(recorded(host)).toEqual([
      'app_ready',
      'frontend_unhandled_error',
      'frontend_unhandled_error',
      'frontend_unhandled_error',
    ]);
    client.dispose();
    window.dispatchEvent(new ErrorEvent('error', { message: 'after' }));
    expect(recorded(host)).toHaveLength(4);
  });
});

describe('operations inside the host', () => {
  it('changes state only after the host accepted, and passes failures on unchanged', async () => {
    let refuse = true;
    const host = installFakeHost({
      get_diagnostics_status: () => ({ enabled: true, incidentCount: 3 }),
      acknowledge_diagnostic_incident: () => {
        if (refuse) throw 'diagnostic marker unavailable';
        return null;
      },
      set_diagnostics_enabled: () => {
        throw 'write diagnostics state: Read-only file system';
      },
      export_diagnostics: () => true,
    });
    const client = start({ now: () => new Date('2026-03-01T23:30:00-05:00') });
    await client.ready;

    await expect(client.dismissIncident()).rejects.toMatchObject({ name: 'HostError', message: 'diagnostic marker unavailable' });
    expect(client.getSnapshot().incidentCount).toBe(3);
    refuse = false;
    await client.dismissIncident();
    expect(client.getSnapshot().incidentCount).toBeNull();

    await expect(client.setEnabled(false)).rejects.toMatchObject({ name: 'HostError', message: 'write diagnostics state: Read-only file system' });
    expect(client.getSnapshot().enabled).toBe(true);

    expect(await client.exportLogs()).toBe(true);
    await client.clearLogs();
    expect(host.calls.slice(-2)).toEqual([
      { name: 'export_diagnostics', args: { defaultFileName: 'wendmoor-diagnostics-2026-03-02.txt' } },
      { name: 'clear_diagnostic_logs', args: {} },
    ]);
  });

  it('writes the pending change before asking the host to restart', async () => {
    const order: string[] = [];
    (globalThis as { __wendmoorBeforeExit?: unknown }).__wendmoorBeforeExit = async () => {
      order.push('flush');
    };
    installFakeHost({
      restart_application: () => {
        order.push('restart');
        return new Promise(() => {});
      },
    });
    const client = createDiagnosticsClient();
    clients.push(client);
    void client.restart();
    await vi.waitFor(() => expect(order).toEqual(['flush', 'restart']));
  });

  it('does not restart when the pending change could not be written', async () => {
    (globalThis as { __wendmoorBeforeExit?: unknown }).__wendmoorBeforeExit = async () => false;
    const restart = vi.fn(() => new Promise(() => {}));
    installFakeHost({ restart_application: restart });
    const client = createDiagnosticsClient();
    clients.push(client);
    await client.restart();
    expect(restart).not.toHaveBeenCalled();
  });
});

describe('outside the host', () => {
  it('sends no command at all and keeps local state for the run', async () => {
    const reload = vi.fn();
    const client = start({ reload });
    await client.ready;
    expect(client.getSnapshot()).toEqual({ loaded: true, enabled: false, incidentCount: null });

    await client.setEnabled(true);
    expect(client.getSnapshot().enabled).toBe(true);
    await client.dismissIncident();
    expect(await client.exportLogs()).toBe(false);
    await client.clearLogs();
    client.record('update_check_started');
    window.dispatchEvent(new ErrorEvent('error', { message: 'boom' }));
    await client.restart();
    expect(reload).toHaveBeenCalledOnce();
    expect(bridge.invoke).not.toHaveBeenCalled();
  });
});

it('names the report by the date in UTC', () => {
  expect(diagnosticsFileName(new Date('2025-12-31T23:59:59.999Z'))).toBe('wendmoor-diagnostics-2025-12-31.txt');
});
