// The interface's single entry to local diagnostics: the status read once at
// start-up, event records, the global error hooks and the operations of the
// incident notice, the fatal-recovery screen and the settings page. Outside
// the host nothing is ever sent and every operation is a harmless local one.
//
// A small external store for useSyncExternalStore (`subscribe`, `getSnapshot`).

import { invoke, isInsideHost } from '../host/bridge';

/** The event names the host accepts. */
export type DiagnosticEvent =
  | 'app_ready'
  | 'data_load_recovered'
  | 'data_load_failed'
  | 'data_save_failed'
  | 'update_check_started'
  | 'update_available'
  | 'update_current'
  | 'update_check_failed'
  | 'frontend_fatal_error'
  | 'frontend_unhandled_error'
  | 'diagnostics_exported'
  | 'diagnostics_cleared';

export interface DiagnosticsState {
  /** The start-up status read has finished, successfully or not. */
  loaded: boolean;
  enabled: boolean;
  /** Non-null while the host reports an unacknowledged incident. */
  incidentCount: number | null;
}

type EventHooks = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;

export interface DiagnosticsClientOptions {
  /** Where uncaught errors and unhandled rejections arrive; the window by default, null for none. */
  errorTarget?: EventHooks | null;
  now?: () => Date;
  /** Reloads the interface document (restart outside the host). */
  reload?: () => void;
  /** Runs before a restart; by default writes the storage client's pending change. */
  beforeRestart?: () => Promise<boolean | void>;
}

export interface DiagnosticsClient {
  subscribe(listener: () => void): () => void;
  getSnapshot(): DiagnosticsState;
  /** Settles when the start-up status read has finished. */
  readonly ready: Promise<void>;
  setEnabled(value: boolean): Promise<void>;
  dismissIncident(): Promise<void>;
  /** True when the report was written, false when cancelled (always false outside the host). */
  exportLogs(): Promise<boolean>;
  clearLogs(): Promise<void>;
  /** Restarts the program; inside the host the returned task never settles on success. */
  restart(): Promise<void>;
  /** Started and not awaited; never reports anything. */
  record(event: DiagnosticEvent): void;
  dispose(): void;
}

/** "wendmoor-diagnostics-" and today's date in UTC. */
export function diagnosticsFileName(now: Date): string {
  return `wendmoor-diagnostics-${now.toISOString().slice(0, 10)}.txt`;
}

// The restart command ends the process at once, without the host's exit path
// that lets the page write its pending change; ask for that write here, as
// long as it takes. False when the change could not be written: the page then
// asks the user, and the restart does not happen behind their back.
async function flushBeforeExit(): Promise<boolean> {
  const hook = (globalThis as { __wendmoorBeforeExit?: unknown }).__wendmoorBeforeExit;
  if (typeof hook !== 'function') return true;
  try {
    return (await (hook as () => Promise<unknown>)()) !== false;
  } catch {
    return true;
  }
}

function readStatus(value: unknown): Pick<DiagnosticsState, 'enabled' | 'incidentCount'> {
  const status = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  return {
    enabled: status.enabled === true,
    incidentCount: typeof status.incidentCount === 'number' ? status.incidentCount : null,
  };
}

class DiagnosticsClientImpl implements DiagnosticsClient {
  readonly ready: Promise<void>;
  private state: DiagnosticsState = { loaded: false, enabled: false, incidentCount: null };
  private readonly listeners = new Set<() => void>();
  private readonly errorTarget: EventHooks | null;
  private readonly now: () => Date;
  private readonly reload: () => void;
  private readonly beforeRestart: () => Promise<boolean | void>;
  private disposed = false;

  constructor(options: DiagnosticsClientOptions) {
    this.errorTarget =
      options.errorTarget !== undefined ? options.errorTarget : typeof window === 'undefined' ? null : window;
    this.now = options.now ?? (() => new Date());
    this.reload = options.reload ?? (() => globalThis.location.reload());
    this.beforeRestart = options.beforeRestart ?? flushBeforeExit;
    this.errorTarget?.addEventListener('error', this.onUnhandled);
    this.errorTarget?.addEventListener('unhandledrejection', this.onUnhandled);
    this.ready = this.start();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): DiagnosticsState => this.state;

  private update(patch: Partial<DiagnosticsState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  private async start(): Promise<void> {
    if (!isInsideHost()) {
      await Promise.resolve();
      if (!this.disposed) this.update({ loaded: true });
      return;
    }
    let status: Pick<DiagnosticsState, 'enabled' | 'incidentCount'>;
    try {
      status = readStatus(await invoke('get_diagnostics_status'));
    } catch {
      // Silent: the toggle shows "Off" and no incident notice appears.
      if (!this.disposed) this.update({ loaded: true });
      return;
    }
    if (this.disposed) return;
    this.update({ ...status, loaded: true });
    this.record('app_ready');
  }

  // No throttling and no de-duplication; the error itself is never sent.
  private readonly onUnhandled = (): void => {
    this.record('frontend_unhandled_error');
  };

  record = (event: DiagnosticEvent): void => {
    if (!isInsideHost()) return;
    // Swallowed: a failed record must not itself become an unhandled rejection.
    invoke('record_diagnostic_event', { event }).catch(() => undefined);
  };

  setEnabled = async (value: boolean): Promise<void> => {
    if (isInsideHost()) await invoke('set_diagnostics_enabled', { enabled: value });
    this.update({ enabled: value });
  };

  dismissIncident = async (): Promise<void> => {
    if (isInsideHost()) await invoke('acknowledge_diagnostic_incident');
    this.update({ incidentCount: null });
  };

  exportLogs = async (): Promise<boolean> => {
    if (!isInsideHost()) return false;
    return invoke<boolean>('export_diagnostics', { defaultFileName: diagnosticsFileName(this.now()) });
  };

  clearLogs = async (): Promise<void> => {
    if (isInsideHost()) await invoke('clear_diagnostic_logs');
  };

  restart = async (): Promise<void> => {
    if ((await this.beforeRestart()) === false) return;
    if (!isInsideHost()) {
      this.reload();
      return;
    }
    await invoke('restart_application');
  };

  dispose = (): void => {
    this.disposed = true;
    this.errorTarget?.removeEventListener('error', this.onUnhandled);
    this.errorTarget?.removeEventListener('unhandledrejection', this.onUnhandled);
    this.listeners.clear();
  };
}

export function createDiagnosticsClient(options: DiagnosticsClientOptions = {}): DiagnosticsClient {
  return new DiagnosticsClientImpl(options);
}
