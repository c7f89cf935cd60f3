import { describe, expect, it } from 'vitest';
import { resolveShortcut, SHORTCUT_ROWS, type KeyContext, type KeyInput } from './keymap';

const key = (k: string, mods: Partial<Omit<KeyInput, 'key'>> = {}): KeyInput => ({
  key: k,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});
const free: KeyContext = { inTextField: false, dialogOpen: false, awaitingPage: false };

describe('resolveShortcut', () => {
  it.each([
    [key('ArrowLeft'), 'previousWeek'],
    [key('j'), 'previousWeek'],
    [key('ArrowRight'), 'nextWeek'],
    [key('K', { shiftKey: false }), 'nextWeek'],
    [key('t'), 'today'],
    [key('n'), 'newEvent'],
    [key('f'), 'focus'],
    [key('l'), 'logFocus'],
    [key('/'), 'search'],
    [key('k', { ctrlKey: true }), 'search'],
    [key('?', { shiftKey: true }), 'help'],
    [key('z', { ctrlKey: true }), 'undo'],
    [key('z', { metaKey: true }), 'undo'],
    [key('Z', { ctrlKey: true, shiftKey: true }), 'redo'],
    [key('y', { ctrlKey: true }), 'redo'],
    [key('1', { ctrlKey: true }), 'goWeek'],
    [key('2', { ctrlKey: true }), 'goProjects'],
    [key('3', { ctrlKey: true }), 'goInsights'],
    [key('4', { ctrlKey: true }), 'goSettings'],
  ])('%j → %s', (input, command) => {
    expect(resolveShortcut(input, free).command).toBe(command);
  });

  it.each([
    ['copy', key('c', { ctrlKey: true })],
    ['paste', key('v', { ctrlKey: true })],
    ['select all', key('a', { ctrlKey: true })],
    ['quit', key('q', { ctrlKey: true })],
    ['a letter with Shift', key('T', { shiftKey: true })],
    ['an arrow with Alt (the block moves)', key('ArrowLeft', { altKey: true })],
    ['an arrow with Shift (text selection)', key('ArrowRight', { shiftKey: true })],
    ['Ctrl+Alt+Z', key('z', { ctrlKey: true, altKey: true })],
    ['an unbound letter', key('x')],
  ])('leaves %s alone', (_name, input) => {
    expect(resolveShortcut(input, free)).toEqual({ awaitingPage: false });
  });

  it.each([
    ['typing in a field', { ...free, inTextField: true }],
    ['a dialog is open', { ...free, dialogOpen: true }],
  ])('fires nothing while %s', (_name, context) => {
    for (const input of [key('t'), key('z', { ctrlKey: true }), key('?', { shiftKey: true }), key('g')]) {
      expect(resolveShortcut(input, context)).toEqual({ awaitingPage: false });
    }
  });

  it.each([
    ['i', 'goInsights'],
    ['p', 'goProjects'],
    ['s', 'goSettings'],
    ['w', 'goWeek'],
  ])('G then %s → %s', (letter, command) => {
    const first = resolveShortcut(key('g'), free);
    expect(first).toEqual({ awaitingPage: true });
    expect(resolveShortcut(key(letter), { ...free, awaitingPage: true }).command).toBe(command);
  });

  it('a page letter without G does its own thing or nothing', () => {
    expect(resolveShortcut(key('p'), free).command).toBeUndefined();
    expect(resolveShortcut(key('w'), free).command).toBeUndefined();
    // After G, a letter that names no page is an ordinary key again.
    expect(resolveShortcut(key('t'), { ...free, awaitingPage: true }).command).toBe('today');
  });

  it('every command has a row on the help sheet', () => {
    const inputs = [
      key('ArrowLeft'), key('ArrowRight'), key('t'), key('n'), key('f'), key('l'), key('/'), key('?'),
      key('z', { ctrlKey: true }), key('y', { ctrlKey: true }),
      ...['1', '2', '3', '4'].map((d) => key(d, { ctrlKey: true })),
    ];
    const commands = new Set(inputs.map((input) => resolveShortcut(input, free).command));
    expect([...commands].sort()).toEqual(SHORTCUT_ROWS.map((row) => row.command).sort());
  });
});
