// The one module that knows the command bridge the host injects into its own
// pages. Everything else in the interface calls `invoke` or asks
// `isInsideHost`; neither caches the answer, so a page that gains or loses the
// bridge (tests, a reload) is judged by what is there at the moment of the call.

/** Commands of the host's table. */
export type HostCommand =
  | 'load_primary_document'
  | 'save_primary_document'
  | 'load_start_view'
  | 'keep_start_view'
  | 'replace_primary_document'
  | 'delete_saved_data'
  | 'select_data_directory'
  | 'cancel_data_directory_selection'
  | 'move_data_directory'
  | 'use_existing_directory'
  | 'export_json_document'
  | 'choose_json_document'
  | 'save_png_file'
  | 'export_diagnostics'
  | 'get_diagnostics_status'
  | 'set_diagnostics_enabled'
  | 'acknowledge_diagnostic_incident'
  | 'record_diagnostic_event'
  | 'clear_diagnostic_logs'
  | 'restart_application'
  | 'save_text_file'
  | 'choose_calendar_file'
  | 'send_notification';

/** Shell facilities the interface may call besides the host's table. */
export type ShellCommand =
  | 'plugin:store|load'
  | 'plugin:store|get'
  | 'plugin:store|set'
  | 'plugin:store|delete'
  | 'plugin:store|save'
  | 'plugin:os|locale'
  | 'plugin:app|version'
  | 'plugin:opener|open_url'
  | 'read_conflict_copies'
  | 'set_aside_conflict_copy';

export type CommandName = HostCommand | ShellCommand;

export type CommandArgs = Record<string, unknown>;

interface HostBridge {
  invoke(name: string, args: CommandArgs, documentText?: DocumentText): Promise<unknown>;
}

/** Message of the error `invoke` rejects with when there is no host to ask. */
export const HOST_UNAVAILABLE = 'host-unavailable';

function currentBridge(): HostBridge | undefined {
  const candidate = (globalThis as { __WENDMOOR_HOST__?: unknown }).__WENDMOOR_HOST__;
  if (typeof candidate !== 'object' || candidate === null) return undefined;
  return typeof (candidate as { invoke?: unknown }).invoke === 'function' ? (candidate as HostBridge) : undefined;
}

/** True when the host's command channel is present right now. */
export function isInsideHost(): boolean {
  return currentBridge() !== undefined;
}

/**
 * A failure the host reported: `message` is its exact text (shown in small
 * print, never parsed), `code` the stable code of the condition, or null when
 * the interface has no reason to tell it apart. Printed, it reads as the text.
 */
export class HostError extends Error {
  readonly code: string | null;

  constructor(message: string, code: string | null = null) {
    super(message);
    this.name = 'HostError';
    this.code = code;
  }

  override toString(): string {
    return this.message;
  }
}

/** The code a failure carries (a host error's or an interface error's), if any. */
export function errorCode(error: unknown): string | null {
  if (typeof error !== 'object' || error === null) return null;
  const code = (error as { code?: unknown }).code;
  return typeof code === 'string' ? code : null;
}

/** True when the failure carries exactly this code. */
export function hasErrorCode(error: unknown, code: string): boolean {
  return errorCode(error) === code;
}

function hostError(error: unknown): HostError {
  if (error instanceof HostError) return error;
  return new HostError(errorText(error), errorCode(error));
}

/**
 * A serialised document: whole, or in parts the host joins. A part may come
 * as its pieces, which the bridge joins only as it posts that part, so the
 * page never holds the whole text twice.
 */
export type DocumentText = string | readonly (string | readonly string[])[];

/**
 * Sends one command. Resolves with the host's JSON result; rejects with a
 * HostError carrying the host's code and its exact text. Outside the host it
 * rejects with an Error whose message is "host-unavailable" and sends
 * nothing. A document already serialised travels beside the arguments as
 * `documentText`, whole or in parts that the host joins.
 */
export async function invoke<T = unknown>(
  name: CommandName,
  args: CommandArgs = {},
  documentText?: DocumentText,
): Promise<T> {
  const bridge = currentBridge();
  if (bridge === undefined) throw new Error(HOST_UNAVAILABLE);
  try {
    const answer = documentText === undefined ? bridge.invoke(name, args) : bridge.invoke(name, args, documentText);
    return (await answer) as T;
  } catch (error) {
    throw hostError(error);
  }
}

/** The text of a failure, whether it arrived as a host string or as an Error. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message;
  }
  return String(error);
}
