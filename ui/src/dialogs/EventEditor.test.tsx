// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { newEventDraft, type EditorInitial } from '@core/eventDraft';
import type { CalendarEvent, EventDraft } from '@core/records';
import { EventEditor, withFrequency } from './EventEditor';
import { choose, cleanUpScreens, mount, type Screen, startInEnglish, typeInto } from '../frame/testFrame';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;


const STORED: CalendarEvent = {
  id: 'walk',
  date: '2026-05-12',
  start: '10:30',
  duration: 60,
  title: 'Walk',
  type: 'focus',
  note: 'Park',
  projectId: 'p1',
};

let screen: Screen;

async function render(initial: EditorInitial, events: CalendarEvent[] = [STORED]) {
  const onSave = vi.fn<(form: EventDraft) => void>();
  const onDelete = vi.fn();
  screen = await mount(<EventEditor initial={initial} events={events} onSave={onSave} onDelete={onDelete} onClose={() => {}} />);
  return { onSave, onDelete };
}

beforeAll(startInEnglish);

afterEach(cleanUpScreens);

const field = (label: string) => {
  const element = [...document.querySelectorAll('label')].find((l) => l.textContent === label);
  return document.getElementById(element!.htmlFor) as HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;
};
const button = (text: string) =>
  [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === text) as HTMLButtonElement | undefined;

describe('the event editor', () => {
  it('offers Save only for a non-blank name and a duration of at least 15 exact minutes', async () => {
    const { onSave } = await render(newEventDraft('2026-05-13'));
    expect(document.querySelector('[role="dialog"] h2')!.textContent).toBe('Add life commitment');
    expect(document.activeElement).toBe(field('Name'));
    const save = button('Save event')!;
    expect(save.disabled).toBe(true);

    const cases: [string, string, boolean][] = [
      ['   ', '60', false],
      ['Walk', '14', false],
      ['Walk', '15', true],
      ['Walk', '', false],
      ['Walk', '9'.repeat(400), false],
      ['Walk', '525600', true],
    ];
    for (const [name, minutes, enabled] of cases) {
      await typeInto(field('Name') as HTMLInputElement, name);
      await typeInto(field('Duration (minutes)') as HTMLInputElement, minutes);
      expect(save.disabled, `${JSON.stringify(name)} for ${minutes.slice(0, 10)}`).toBe(!enabled);
    }
    await act(async () => save.click());
    expect(onSave).toHaveBeenCalledWith({
      date: '2026-05-13',
      start: '10:00',
      duration: 525600,
      title: 'Walk',
      note: '',
      type: 'rest',
    });
    expect(button('Delete')).toBeUndefined();
  });

  it('edits an existing event, keeping fields it has no control for', async () => {
    const { onSave, onDelete } = await render(STORED);
    expect(document.querySelector('[role="dialog"] h2')!.textContent).toBe('Edit event');
    await choose(field('Type') as HTMLSelectElement, 'rest');
    await typeInto(field('Note') as HTMLTextAreaElement, 'Park and pond');
    await act(async () => button('Save event')!.click());
    expect(onSave).toHaveBeenCalledWith({ ...STORED, id: undefined, type: 'rest', note: 'Park and pond' } as unknown as EventDraft);
    expect(onSave.mock.calls[0]![0]).not.toHaveProperty('id');
    expect(onSave.mock.calls[0]![0].projectId).toBe('p1');
    await act(async () => button('Delete')!.click());
    expect(onDelete).toHaveBeenCalledTimes(1);
  });

  it('resets the month-end choice when the frequency changes and keeps exclusions', async () => {
    await render(newEventDraft('2026-05-13'));
    await choose(field('Repeat') as HTMLSelectElement, 'monthly');
    const box = () => [...document.querySelectorAll<HTMLInputElement>('input[type="checkbox"]')][0];
    await act(async () => box()!.click());
    expect(box()!.checked).toBe(true);
    await choose(field('Repeat') as HTMLSelectElement, 'weekly');
    expect(box()).toBeUndefined();
    await choose(field('Repeat') as HTMLSelectElement, 'monthly');
    expect(box()!.checked).toBe(false);

    const rule = { frequency: 'weekly' as const, excludedDates: ['2026-05-20'], endsBefore: '2026-07-01' };
    const form = { ...newEventDraft('2026-05-13'), recurrence: rule };
    expect(withFrequency(form, 'daily').recurrence).toEqual({ ...rule, frequency: 'daily', monthEndFallback: false });
    expect(withFrequency(form, 'once')).not.toHaveProperty('recurrence');
  });

  it('tells about an overlap with another event but not with itself', async () => {
    await render(STORED);
    expect(document.querySelector('[data-testid="overlap-notice"]')).toBeNull();
    await screen.unmount();
    await render(newEventDraft('2026-05-12', '11:00', 30));
    expect(document.querySelector('[data-testid="overlap-notice"]')!.textContent).toBe(
      'This overlaps with an existing event and will be displayed together.',
    );
    expect(button('Save event')).toBeDefined();
  });
});
