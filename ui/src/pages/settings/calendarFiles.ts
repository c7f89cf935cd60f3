// Calendar and spreadsheet files in and out: the native dialogs in the app,
// a download and a file input in a browser. The page may start no workers,
// so a calendar is read in short slices that leave the window responsive.

import { MAX_IMPORT_BYTES } from '@core/calendarLimits';
import type { ImportResult, ImportTarget } from '@core/calendarImport';
import { errorCode, invoke, isInsideHost } from '../../host/bridge';

export type OutgoingKind = 'ics' | 'csv';

const MIME: Record<OutgoingKind, string> = { ics: 'text/calendar;charset=utf-8', csv: 'text/csv;charset=utf-8' };

/** The file's default name, with the local date. */
export function outgoingFileName(kind: OutgoingKind, now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  const day = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
  return kind === 'ics' ? `wendmoor-calendar-${day}.ics` : `wendmoor-focus-${day}.csv`;
}

function download(fileName: string, text: string, kind: OutgoingKind): void {
  const url = URL.createObjectURL(new Blob([text], { type: MIME[kind] }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

/** Saves the text; false when the user cancelled the dialog. */
export async function saveOutgoingFile(kind: OutgoingKind, text: string, now = new Date()): Promise<boolean> {
  const fileName = outgoingFileName(kind, now);
  if (isInsideHost()) return invoke<boolean>('save_text_file', { kind, defaultFileName: fileName, text });
  download(fileName, text, kind);
  return true;
}

/** A chosen calendar file's text, null when nothing was chosen, or the reason it cannot be read. */
export type ChosenFile = { text: string } | null | { error: 'tooLarge' | 'unreadable' };

/** The host's code for a file over the size limit. */
export const FILE_TOO_LARGE = 'FILE_TOO_LARGE';

function pickBrowserFile(): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = 'text/calendar,.ics,.ical,.ifb,.icalendar';
    input.setAttribute('data-testid', 'calendar-file-input');
    input.style.display = 'none';
    document.body.append(input);
    const done = (file: File | null) => {
      input.remove();
      resolve(file);
    };
    input.addEventListener('change', () => done(input.files?.[0] ?? null), { once: true });
    input.addEventListener('cancel', () => done(null), { once: true });
    input.click();
  });
}

export async function chooseCalendarFile(): Promise<ChosenFile> {
  if (isInsideHost()) {
    try {
      const text = await invoke<string | null>('choose_calendar_file', { maxBytes: MAX_IMPORT_BYTES });
      return text === null ? null : { text };
    } catch (error) {
      return { error: errorCode(error) === FILE_TOO_LARGE ? 'tooLarge' : 'unreadable' };
    }
  }
  const file = await pickBrowserFile();
  if (file === null) return null;
  // Refused by its size, before it is read whole.
  if (file.size > MAX_IMPORT_BYTES) return { error: 'tooLarge' };
  try {
    return { text: await file.text() };
  } catch {
    return { error: 'unreadable' };
  }
}

export interface ReadRequest {
  text: string;
  target: ImportTarget;
  now: number;
}

/** A task boundary: a message through a channel comes sooner than a timer. */
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/** The import preview, read in slices of a few milliseconds. */
export async function readCalendarInBackground(request: ReadRequest): Promise<ImportResult> {
  // The calendar library loads only when a file is read.
  const { readCalendarFileInSlices } = await import('@core/calendarImport');
  return readCalendarFileInSlices(
    request.text,
    request.target,
    { now: new Date(request.now), newId: () => crypto.randomUUID() },
    { clock: () => performance.now(), pause: nextTask },
  );
}
