// The program's keyboard shortcuts: which key does what, and when a key is
// left alone. One table serves the key handler and the help sheet.

export type ShortcutCommand =
  | 'previousWeek'
  | 'nextWeek'
  | 'today'
  | 'newEvent'
  | 'focus'
  | 'logFocus'
  | 'search'
  | 'goWeek'
  | 'goProjects'
  | 'goInsights'
  | 'goSettings'
  | 'undo'
  | 'redo'
  | 'help';

export interface KeyInput {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

export interface KeyContext {
  /** Focus is in a text field, where typing and the field's own undo win. */
  inTextField: boolean;
  /** A dialog other than the help sheet is open. */
  dialogOpen: boolean;
  /** The previous key was a bare "g", waiting for its page letter. */
  awaitingPage: boolean;
}

export interface KeyResult {
  command?: ShortcutCommand;
  /** The key was a bare "g": the next letter picks a page. */
  awaitingPage: boolean;
}

/** The help sheet's rows, in the order shown; keys as written on the keyboard. */
export const SHORTCUT_ROWS: { command: ShortcutCommand; keys: string[][] }[] = [
  { command: 'previousWeek', keys: [['←'], ['J']] },
  { command: 'nextWeek', keys: [['→'], ['K']] },
  { command: 'today', keys: [['T']] },
  { command: 'newEvent', keys: [['N']] },
  { command: 'focus', keys: [['F']] },
  { command: 'logFocus', keys: [['L']] },
  { command: 'search', keys: [['/'], ['Ctrl', 'K']] },
  { command: 'goWeek', keys: [['G', 'W'], ['Ctrl', '1']] },
  { command: 'goProjects', keys: [['G', 'P'], ['Ctrl', '2']] },
  { command: 'goInsights', keys: [['G', 'I'], ['Ctrl', '3']] },
  { command: 'goSettings', keys: [['G', 'S'], ['Ctrl', '4']] },
  { command: 'undo', keys: [['Ctrl', 'Z']] },
  { command: 'redo', keys: [['Ctrl', 'Shift', 'Z'], ['Ctrl', 'Y']] },
  { command: 'help', keys: [['?']] },
];

/** Rows for a focused block, shown under the others. */
export const BLOCK_SHORTCUT_ROWS: { label: 'moveEarlierLater' | 'moveDay' | 'resizeBlock' | 'closeDialog'; keys: string[][] }[] = [
  { label: 'moveEarlierLater', keys: [['Alt', '↑'], ['Alt', '↓']] },
  { label: 'moveDay', keys: [['Alt', '←'], ['Alt', '→']] },
  { label: 'resizeBlock', keys: [['Alt', 'Shift', '↑'], ['Alt', 'Shift', '↓']] },
  { label: 'closeDialog', keys: [['Esc']] },
];

const PLAIN: Record<string, ShortcutCommand> = {
  arrowleft: 'previousWeek',
  j: 'previousWeek',
  arrowright: 'nextWeek',
  k: 'nextWeek',
  t: 'today',
  n: 'newEvent',
  f: 'focus',
  l: 'logFocus',
  '/': 'search',
  '?': 'help',
};

const PAGE_LETTERS: Record<string, ShortcutCommand> = { w: 'goWeek', p: 'goProjects', i: 'goInsights', s: 'goSettings' };
const PAGE_DIGITS: Record<string, ShortcutCommand> = { '1': 'goWeek', '2': 'goProjects', '3': 'goInsights', '4': 'goSettings' };

/**
 * What a key press does. Nothing fires while typing in a field or while a
 * dialog is open (except "?" toggling the sheet, which is not such a dialog);
 * copy, paste, select all and quit are never taken.
 */
export function resolveShortcut(input: KeyInput, context: KeyContext): KeyResult {
  const none: KeyResult = { awaitingPage: false };
  if (context.inTextField || context.dialogOpen) return none;
  const key = input.key.toLowerCase();
  const mod = input.ctrlKey || input.metaKey;
  if (mod && input.altKey) return none;
  if (mod) {
    if (key === 'z') return { command: input.shiftKey ? 'redo' : 'undo', awaitingPage: false };
    if (key === 'y' && !input.shiftKey) return { command: 'redo', awaitingPage: false };
    if (key === 'k' && !input.shiftKey) return { command: 'search', awaitingPage: false };
    const page = PAGE_DIGITS[key];
    if (page && !input.shiftKey) return { command: page, awaitingPage: false };
    return none;
  }
  if (input.altKey) return none;
  if (context.awaitingPage) {
    const page = PAGE_LETTERS[key];
    if (page && !input.shiftKey) return { command: page, awaitingPage: false };
  }
  if (key === 'g' && !input.shiftKey) return { awaitingPage: true };
  // "?" and "/" come with Shift on many layouts; letters and arrows must come bare.
  if (key === '?' || key === '/') return { command: PLAIN[key], awaitingPage: false };
  if (input.shiftKey) return none;
  const command = PLAIN[key];
  return command ? { command, awaitingPage: false } : none;
}
