// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { CalendarEvent } from '@core/records';
import { cleanUpScreens, click, renderFrame, startInEnglish, typeInto, type TestFrame } from '../frame/testFrame';
import { sameFormValues } from './DiscardGuard';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

beforeAll(startInEnglish);
afterEach(cleanUpScreens);

const WALK: CalendarEvent = { id: 'walk', date: '2026-03-04', start: '10:00', duration: 60, title: 'Walk', type: 'life', note: '' };

const dialogTitled = (title: string) =>
  [...document.querySelectorAll<HTMLElement>('[role="dialog"]')].find((d) => d.querySelector('h2')?.textContent === title);
const question = () => dialogTitled('Discard changes?');
const escape = () =>
  act(async () => {
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
  });
const backdropOf = (panel: HTMLElement) =>
  act(async () => {
    panel.parentElement!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
  });
const closeButtonOf = (panel: HTMLElement) => click(panel.querySelector<HTMLElement>('.dialog-header .close')!);

type Form = { name: string; title: string; open: (frame: TestFrame) => Promise<void> };
const FORMS: Form[] = [
  {
    name: 'event editor',
    title: 'Edit event',
    open: (frame) => click([...frame.container.querySelectorAll<HTMLElement>('[data-block]')].find((b) => b.textContent?.includes('Walk'))!),
  },
  { name: 'focus log form', title: 'Record focus', open: (frame) => act(async () => frame.controllers.focus.openFocusDraft()) },
  { name: 'project editor', title: 'New project', open: (frame) => act(async () => frame.controllers.projects.addProject()) },
  { name: 'priority editor', title: 'The most important thing this week', open: (frame) => click(frame.button('Edit weekly priority')) },
];
const CLOSERS: [string, (panel: HTMLElement) => Promise<void>][] = [
  ['Escape', () => escape()],
  ['the backdrop', backdropOf],
  ['the close button', closeButtonOf],
];

describe('closing a form with typed changes', () => {
  describe.each(FORMS)('the $name', ({ title, open }) => {
    it.each(CLOSERS)('closes at once by %s when untouched', async (_how, close) => {
      const frame = await renderFrame({ events: [WALK] });
      await open(frame);
      await close(dialogTitled(title)!);
      expect(dialogTitled(title)).toBeUndefined();
      expect(question()).toBeUndefined();
    });

    it.each(CLOSERS)('asks first when closed by %s; keep editing keeps the text, discard closes', async (_how, close) => {
      const frame = await renderFrame({ events: [WALK] });
      await open(frame);
      const input = dialogTitled(title)!.querySelector<HTMLInputElement>('input[type="text"], input:not([type])')!;
      await typeInto(input, 'Something I typed');
      await close(dialogTitled(title)!);
      expect(question()!.textContent).toContain('What you typed here has not been saved.');
      expect(document.activeElement?.textContent).toBe('Keep editing');

      await click(frame.button('Keep editing'));
      expect(question()).toBeUndefined();
      expect(dialogTitled(title)!.querySelector('input')!.value).toBe('Something I typed');

      // Escape on the question answers it, not the form.
      await close(dialogTitled(title)!);
      await escape();
      expect(question()).toBeUndefined();
      expect(dialogTitled(title)).toBeDefined();

      await close(dialogTitled(title)!);
      await click(frame.button('Discard'));
      expect(dialogTitled(title)).toBeUndefined();
      expect(question()).toBeUndefined();
      expect(frame.storage.client.getSnapshot().data.events).toEqual([WALK]);
    });
  });

  it.each([
    [{ a: 1, b: 'x' }, { b: 'x', a: 1 }, true],
    [{ a: 1, b: undefined }, { a: 1 }, true],
    [{ r: { frequency: 'weekly', excludedDates: ['2026-01-01'] } }, { r: { excludedDates: ['2026-01-01'], frequency: 'weekly' } }, true],
    [{ r: { excludedDates: ['2026-01-01'] } }, { r: { excludedDates: [] } }, false],
    [{ a: 1 }, { a: 2 }, false],
    [{ a: 1 }, { a: 1, b: 0 }, false],
  ])('compares form values %j and %j as %s', (a, b, same) => {
    expect(sameFormValues(a, b)).toBe(same);
  });
});

describe('the weekly priority editor', () => {
  it.each([
    // stored priority of the shown week, the field's value, its placeholder, Save enabled
    [undefined, '', 'Choose the most important thing this week', false],
    [{ weekStart: '2026-03-02', title: 'Finish the essay', completed: false }, 'Finish the essay', '', true],
  ])('with %j opens with %j and placeholder %j', async (stored, value, placeholder, savable) => {
    const frame = await renderFrame({ priorities: stored ? [stored] : [] });
    await click(frame.button('Edit weekly priority'));
    const editor = dialogTitled('The most important thing this week')!;
    const input = editor.querySelector('input')!;
    expect([input.value, input.placeholder]).toEqual([value, placeholder]);
    expect(editor.querySelector<HTMLButtonElement>('button[type="submit"]')!.disabled).toBe(!savable);
  });
});
