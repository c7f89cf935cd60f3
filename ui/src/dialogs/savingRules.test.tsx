// @vitest-environment happy-dom
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { CalendarEvent } from '@core/records';
import { cleanUpScreens, click, renderFrame, startInEnglish, typeInto } from '../frame/testFrame';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

beforeAll(startInEnglish);
afterEach(cleanUpScreens);

// A record the focus timer made after two minutes.
const TIMED: CalendarEvent = { id: 't', date: '2026-03-04', start: '10:00', duration: 2, title: 'Focus', type: 'focus', note: 'Timer' };

describe('saving in the event editor', () => {
  it('renames and saves a 2-minute timer record', async () => {
    const frame = await renderFrame({ events: [TIMED] });
    await click([...frame.container.querySelectorAll<HTMLElement>('[data-block]')].find((b) => b.textContent?.includes('Focus'))!);
    const editor = document.querySelector<HTMLElement>('[role="dialog"]')!;
    await typeInto(editor.querySelector('input')!, 'Draft the outline');
    expect(editor.querySelector('[data-testid="save-blocked"]')).toBeNull();
    await click(frame.button('Save event'));
    expect(frame.storage.client.getSnapshot().data.events).toEqual([{ ...TIMED, title: 'Draft the outline' }]);
  });

  it.each([
    // name, minutes, the reason under the form
    ['', '60', 'Enter a name to save.'],
    ['Walk', '14', 'Enter at least 15 minutes to save.'],
    ['Walk', '15', null],
  ])('a new commitment named %j of %s minutes says %j', async (name, minutes, reason) => {
    const frame = await renderFrame();
    await click(frame.container.querySelector<HTMLElement>('.day-head')!);
    const editor = document.querySelector<HTMLElement>('[role="dialog"]')!;
    await typeInto(editor.querySelector('input')!, name);
    await typeInto(editor.querySelector<HTMLInputElement>('input[inputmode="numeric"]')!, minutes);
    expect(editor.querySelector('[data-testid="save-blocked"]')?.textContent ?? null).toBe(reason);
    expect(frame.button('Save event').disabled).toBe(reason !== null);
  });
});
