// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { CalendarEvent } from '@core/records';
import { cleanUpScreens, click, renderFrame, startInEnglish, type TestFrame } from '../frame/testFrame';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const walk: CalendarEvent = { id: 'walk', date: '2026-03-03', start: '10:00', duration: 60, title: 'Walk', type: 'health', note: 'Park' };
const swim: CalendarEvent = {
  id: 'swim',
  date: '2026-02-24',
  start: '18:00',
  duration: 45,
  title: 'Swim',
  type: 'health',
  note: '',
  recurrence: { frequency: 'weekly' },
};

beforeAll(startInEnglish);
afterEach(cleanUpScreens);

async function press(key: string, init: KeyboardEventInit = {}, target: Element = document.body) {
  await act(async () => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  });
}

const dialogTitled = (title: string) =>
  [...document.querySelectorAll('[role="dialog"]')].find((d) => d.querySelector('h2')?.textContent === title);

const buttonIn = (root: ParentNode, text: string) =>
  [...root.querySelectorAll('button')].find((b) => b.textContent?.trim() === text) as HTMLButtonElement;

describe('planning by hand in the frame', () => {
  let frame: TestFrame;

  it('Ctrl+Z and Ctrl+Y undo and redo a change, but not while a text field has focus', async () => {
    frame = await renderFrame({ events: [walk] });
    await act(async () => frame.controllers.storage.dispatch({ type: 'calendar.update', event: { ...walk, start: '11:00' } }));
    const input = document.createElement('input');
    document.body.append(input);
    input.focus();
    await press('z', { ctrlKey: true }, input);
    expect(frame.storage.data().events[0]!.start).toBe('11:00');
    input.remove();
    await press('z', { ctrlKey: true });
    expect(frame.storage.data().events[0]!.start).toBe('10:00');
    await press('y', { ctrlKey: true });
    expect(frame.storage.data().events[0]!.start).toBe('11:00');
  });

  it('a deletion from the editor leaves a notice whose Undo brings the event back', async () => {
    frame = await renderFrame({ events: [walk] });
    await act(async () => frame.controllers.eventEdit.openOccurrence({ ...walk, sourceId: 'walk', occurrenceDate: walk.date, isRecurring: false }));
    await click(buttonIn(dialogTitled('Edit event')!, 'Delete'));
    expect(frame.storage.data().events).toEqual([]);
    const notice = frame.$('[data-testid="undo-notice"]')!;
    expect(notice.textContent).toBe('Deleted “Walk” · Undo');
    await click(buttonIn(notice, 'Undo'));
    expect(frame.storage.data().events).toEqual([walk]);
    expect(frame.$('[data-testid="undo-notice"]')).toBeNull();
  });

  it('"?" opens the shortcuts sheet and no other key fires while a dialog is open', async () => {
    frame = await renderFrame({ events: [walk] });
    await press('?', { shiftKey: true });
    expect(dialogTitled('Keyboard shortcuts')).toBeDefined();
    await press('Escape');
    expect(dialogTitled('Keyboard shortcuts')).toBeUndefined();

    await act(async () => frame.controllers.eventEdit.openLifeDraft('2026-03-04'));
    const anchor = frame.controllers.navigation.getSnapshot().anchor;
    await press('k');
    await press('?', { shiftKey: true });
    expect(frame.controllers.navigation.getSnapshot().anchor).toBe(anchor);
    expect(dialogTitled('Keyboard shortcuts')).toBeUndefined();
  });

  it('the settings page opens the shortcuts sheet', async () => {
    frame = await renderFrame();
    await act(async () => frame.controllers.navigation.navigate('settings'));
    await click(frame.$('[data-testid="open-shortcuts"]')!);
    expect(dialogTitled('Keyboard shortcuts')).toBeDefined();
  });

  it('N opens a draft today at the next free half hour', async () => {
    // The frame's clock says Wednesday 4 March 2026, 09:00; 09:00–10:00 is taken.
    frame = await renderFrame({ events: [{ ...walk, date: '2026-03-04', start: '09:15', duration: 30 }] });
    await press('n');
    const { eventModal } = frame.controllers.eventEdit.getSnapshot();
    expect(eventModal?.initial).toMatchObject({ date: '2026-03-04', start: '10:00', duration: 60 });
  });

  it('Duplicate turns an occurrence of a series into a one-off draft on its day', async () => {
    frame = await renderFrame({ events: [swim] });
    await act(async () =>
      frame.controllers.eventEdit.openOccurrence({ ...swim, id: 'swim@2026-03-03', date: '2026-03-03', sourceId: 'swim', occurrenceDate: '2026-03-03', isRecurring: true }),
    );
    await click(buttonIn(dialogTitled('Edit event')!, 'Duplicate'));
    const draft = dialogTitled('Add life commitment');
    expect(draft).toBeDefined();
    expect(buttonIn(draft!, 'Duplicate')).toBeUndefined();
    expect(frame.controllers.eventEdit.getSnapshot().eventModal?.initial).toEqual({
      date: '2026-03-03',
      start: '18:00',
      duration: 45,
      title: 'Swim',
      type: 'health',
      note: '',
    });
    await click(buttonIn(draft!, 'Save event'));
    const events = frame.storage.data().events;
    expect(events).toHaveLength(2);
    expect(events[0]).toEqual(swim);
    expect(events[1]).toMatchObject({ date: '2026-03-03', start: '18:00', title: 'Swim' });
    expect(events[1]!.recurrence).toBeUndefined();
    expect(events[1]!.id).not.toBe('swim');
  });
});
