import { useEffect, useRef } from 'react';
import { addDays, toDateKey } from '@core/dates';
import { nextFreeHalfHour } from '@core/freeSlot';
import { resolveShortcut, type ShortcutCommand } from '@core/keymap';
import type { Controllers } from '../controllers';
import { useControllers } from '../controllers';
import { openDialogCount } from '../frame/dialogStack';

const TEXT_INPUT_TYPES = new Set(['text', 'search', 'email', 'url', 'tel', 'password', 'number', 'date', 'time']);

/** Focus is where typed characters and the field's own undo belong. */
export function isTextField(element: Element | null): boolean {
  if (!(element instanceof HTMLElement)) return false;
  if (element.isContentEditable) return true;
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  if (element instanceof HTMLInputElement) return TEXT_INPUT_TYPES.has(element.type);
  // Date and time entry widgets are groups of spin buttons.
  return element.getAttribute('role') === 'spinbutton' || element.getAttribute('role') === 'textbox';
}

function run(command: ShortcutCommand, c: Controllers): void {
  const { navigation, history, search, actions, focus, shortcutSheet, clock } = c;
  switch (command) {
    case 'previousWeek':
    case 'nextWeek':
      navigation.setAnchor(addDays(navigation.getSnapshot().anchor, command === 'nextWeek' ? 7 : -7));
      return;
    case 'today':
      navigation.setAnchor(new Date(clock.now()));
      return;
    case 'newEvent': {
      const now = new Date(clock.now());
      const today = toDateKey(now);
      navigation.navigate('calendar');
      navigation.setAnchor(now);
      actions.newEvent(today, nextFreeHalfHour(c.storage.getSnapshot().data.events, today, now.getHours() * 60 + now.getMinutes()), 60);
      return;
    }
    case 'focus':
      actions.openFocus();
      return;
    case 'logFocus':
      focus.openFocusDraft();
      return;
    case 'search':
      if (!search.getSnapshot().open) search.toggle();
      else document.querySelector<HTMLInputElement>('.search input')?.focus();
      return;
    case 'goWeek':
      navigation.navigate('calendar');
      return;
    case 'goProjects':
      navigation.navigate('projects');
      return;
    case 'goInsights':
      navigation.navigate('insights');
      return;
    case 'goSettings':
      navigation.navigate('settings');
      return;
    case 'undo':
      history.undo();
      return;
    case 'redo':
      history.redo();
      return;
    case 'help':
      shortcutSheet.toggle();
      return;
  }
}

// The program's shortcuts, listened for on the whole document.
export function useShortcuts(): void {
  const controllers = useControllers();
  const latest = useRef(controllers);
  latest.current = controllers;
  useEffect(() => {
    let awaitingPage = false;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.isComposing) return;
      const c = latest.current;
      // Until the document is in, only a placeholder or the start view is
      // there to act on.
      if (!c.storage.getSnapshot().loaded) return;
      const sheetOpen = c.shortcutSheet.getSnapshot().open;
      const result = resolveShortcut(event, {
        inTextField: isTextField(document.activeElement),
        dialogOpen: openDialogCount() > (sheetOpen ? 1 : 0),
        awaitingPage,
      });
      awaitingPage = result.awaitingPage;
      if (result.awaitingPage) {
        event.preventDefault();
        return;
      }
      if (!result.command) return;
      event.preventDefault();
      if (sheetOpen && result.command !== 'help') c.shortcutSheet.close();
      run(result.command, c);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);
}
