// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { emptyGuideState } from '@core/guide';
import { defaultAppData, type AppData, type CalendarEvent } from '@core/records';
import { reduceAppData, type ScheduleAction } from '@core/reducer';
import { createControllers } from '../controllers';
import { createGuideController, type GuideController } from '../controllers/guideController';
import type { DiagnosticsClient } from '../diagnostics/diagnosticsClient';
import { Root } from '../frame/Root';
import type { StorageClient, StorageState } from '../storage';
import { cleanUpScreens, click, mount, startInEnglish } from '../frame/testFrame';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const SERIES: CalendarEvent = {
  id: 'swim',
  date: '2026-05-05',
  start: '18:00',
  duration: 60,
  title: 'Swim',
  type: 'health',
  note: '',
  recurrence: { frequency: 'weekly' },
};

function storageWith(data: Partial<AppData>) {
  let state = {
    data: { ...defaultAppData('Robin'), ...data },
    guideState: emptyGuideState(),
    loaded: true,
    saveState: 'saved',
    storageError: '',
  } as unknown as StorageState;
  const listeners = new Set<() => void>();
  const dispatch = vi.fn((action: ScheduleAction) => {
    state = { ...state, data: reduceAppData(state.data, action) };
    listeners.forEach((l) => l());
  });
  const client = {
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
    getSnapshot: () => state,
    dispatch,
  } as unknown as StorageClient;
  return { client, dispatch };
}

const diagnosis = { loaded: true, enabled: true, incidentCount: null };
const diagnostics = {
  subscribe: () => () => {},
  getSnapshot: () => diagnosis,
  record: vi.fn(),
} as unknown as DiagnosticsClient;

let container: HTMLElement;

async function render(storage: StorageClient, guide?: GuideController) {
  const controllers = createControllers({ storage, diagnostics, guide, now: new Date(2026, 4, 13, 9, 30) });
  ({ container } = await mount(<Root controllers={controllers} />));
  return controllers;
}

beforeAll(startInEnglish);

afterEach(cleanUpScreens);

const dialogs = () => [...document.querySelectorAll<HTMLElement>('[role="dialog"]')];
const dialogNamed = (title: string) => dialogs().find((d) => d.querySelector('h2')?.textContent === title);
const buttonIn = (scope: ParentNode, text: string) =>
  [...scope.querySelectorAll<HTMLButtonElement>('button')].find(
    (b) => b.textContent?.trim().startsWith(text) || b.getAttribute('aria-label') === text,
  )!;

async function rename(editor: HTMLElement, title: string) {
  const input = editor.querySelector('input') as HTMLInputElement;
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, title);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
  return input;
}

describe('editing an occurrence of a series', () => {
  it('asks for the scope over the editor; closing it returns to the editor with the edits intact', async () => {
    const { client, dispatch } = storageWith({ events: [SERIES] });
    await render(client);
    await click([...container.querySelectorAll<HTMLElement>('[data-block]')].find((b) => b.textContent?.includes('Swim'))!);
    const editor = dialogNamed('Edit event')!;
    expect(editor.dataset.guide).toBe('life-form');
    const input = await rename(editor, 'Swim laps');
    await click(buttonIn(editor, 'Save event'));

    const scope = dialogNamed('Save recurring event')!;
    expect(scope.getAttribute('aria-modal')).toBeNull();
    // The narrowest reach is the one a stray Enter picks.
    expect(document.activeElement).toBe(buttonIn(scope, 'This occurrence only'));
    expect([...scope.querySelectorAll('.scope-choice.primary')].map((b) => b.querySelector('span')!.textContent)).toEqual([
      'This occurrence only',
    ]);
    expect(editor.getAttribute('aria-modal')).toBe('true');
    expect(scope.textContent).toContain('This occurrence does not change the repeat frequency.');
    expect(dispatch).not.toHaveBeenCalled();
    await click(buttonIn(scope, 'Close'));
    expect(dialogNamed('Save recurring event')).toBeUndefined();
    expect(dialogNamed('Edit event')).toBe(editor);
    expect(input.isConnected).toBe(true);
    expect(input.value).toBe('Swim laps');

    // Escape closes only the top dialog.
    await click(buttonIn(editor, 'Save event'));
    await act(async () => {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    });
    expect(dialogNamed('Save recurring event')).toBeUndefined();
    expect((dialogNamed('Edit event')!.querySelector('input') as HTMLInputElement).value).toBe('Swim laps');

    await click(buttonIn(editor, 'Save event'));
    await click(buttonIn(dialogNamed('Save recurring event')!, 'Entire series'));
    expect(dispatch).toHaveBeenCalledTimes(1);
    expect(dispatch.mock.calls[0]![0]).toMatchObject({
      type: 'recurrence.apply',
      command: { seriesId: 'swim', occurrenceDate: '2026-05-12', scope: 'series', change: { kind: 'save' } },
    });
    expect(dialogs()).toEqual([]);
  });

  it('deleting asks with the delete texts and removes only that occurrence', async () => {
    const { client } = storageWith({ events: [SERIES] });
    await render(client);
    await click([...container.querySelectorAll<HTMLElement>('[data-block]')].find((b) => b.textContent?.includes('Swim'))!);
    await click(buttonIn(dialogNamed('Edit event')!, 'Delete'));
    const scope = dialogNamed('Delete recurring event')!;
    expect(scope.textContent).toContain('Choose how broadly this deletion applies.');
    await click(buttonIn(scope, 'This occurrence only'));
    expect(client.getSnapshot().data.events[0]!.recurrence!.excludedDates).toEqual(['2026-05-12']);
    expect(container.querySelector('[data-block]')).toBeNull();
  });
});

describe('new commitments and the guide', () => {
  it('a day head opens a draft and tells the guide; saving it completes the guide task', async () => {
    const { client } = storageWith({});
    const guide = {
      ...createGuideController(client),
      advanceToForm: vi.fn(),
      activeTask: () => 'life-commitment' as const,
      finishActiveTask: vi.fn(),
    };
    await render(client, guide);
    await click(container.querySelectorAll<HTMLElement>('.day-head')[4]!);
    expect(guide.advanceToForm).toHaveBeenCalledWith('life-commitment');
    const editor = dialogNamed('Add life commitment')!;
    expect(buttonIn(editor, 'Delete')).toBeUndefined();
    await rename(editor, 'Dentist');
    await click(buttonIn(editor, 'Save event'));
    expect(guide.finishActiveTask).toHaveBeenCalledWith('completed');
    expect(client.getSnapshot().data.events).toEqual([
      expect.objectContaining({ date: '2026-05-15', start: '10:00', duration: 60, title: 'Dentist', type: 'rest' }),
    ]);
  });
});
