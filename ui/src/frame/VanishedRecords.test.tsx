// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { AppData, CalendarEvent, Project, WeeklyPriority } from '@core/records';
import { toOccurrence } from '@core/recurrence';
import { applyLanguage } from '../i18n';
import { cleanUpScreens, renderFrame, startInEnglish, type TestFrame } from './testFrame';

const walk: CalendarEvent = { id: 'walk', date: '2026-03-04', start: '10:00', duration: 60, title: 'Walk', type: 'health', note: '' };
const book: Project = { id: 'book', name: 'Book', description: '', color: '#4f7d6b', archived: false, createdAt: '2026-03-01T09:00:00.000Z' };
const priority: WeeklyPriority = { weekStart: '2026-03-02', title: 'Write', completed: false };
const data: Partial<AppData> = { events: [walk], projects: [book], priorities: [priority] };

const openAll = async (frame: TestFrame) =>
  act(async () => {
    frame.controllers.eventEdit.openOccurrence(toOccurrence(walk));
    frame.controllers.projects.editProject(book);
    frame.controllers.eventEdit.editPriority(priority);
  });

const openDialogs = ({ controllers }: TestFrame) => {
  const { eventModal, priorityModal } = controllers.eventEdit.getSnapshot();
  const { projectModal } = controllers.projects.getSnapshot();
  return [eventModal && 'event', projectModal && 'project', priorityModal && 'priority'].filter(Boolean);
};

// The data here after a change, and whether it came from another device.
const change = async (frame: TestFrame, next: Partial<AppData>, outside: boolean) =>
  act(async () => {
    const state = frame.storage.client.getSnapshot();
    frame.storage.set({
      data: { ...state.data, ...next },
      outsideChanges: (state.outsideChanges ?? 0) + (outside ? 1 : 0),
    });
  });

beforeAll(startInEnglish);
afterEach(cleanUpScreens);

describe('dialogs over records another device removed', () => {
  it.each<[string, Partial<AppData>, string[], string[]]>([
    ['the event', { events: [] }, ['project', 'priority'], ['The event you were editing was removed on another device']],
    ['the project', { projects: [] }, ['event', 'priority'], ['The project you were editing was removed on another device']],
    ['the priority', { priorities: [] }, ['event', 'project'], ['The weekly priority you were editing was removed on another device']],
    [
      'all three',
      { events: [], projects: [], priorities: [] },
      [],
      [
        'The event you were editing was removed on another device',
        'The project you were editing was removed on another device',
        'The weekly priority you were editing was removed on another device',
      ],
    ],
    ['nothing of theirs (an edit)', { events: [{ ...walk, title: 'Walk far' }] }, ['event', 'project', 'priority'], []],
  ])('when it removed %s, close exactly those dialogs with a word why', async (_name, next, stillOpen, notices) => {
    const frame = await renderFrame(data);
    await openAll(frame);
    expect(openDialogs(frame)).toEqual(['event', 'project', 'priority']);
    await change(frame, next, true);
    expect(openDialogs(frame)).toEqual(stillOpen);
    expect(frame.$('.event-editor') !== null).toBe(stillOpen.includes('event'));
    const shown = [...document.querySelectorAll('[data-testid="editor-closed"]')].map((p) => p.textContent);
    expect(shown).toEqual(notices);
    if (notices.length > 0) {
      await act(async () => frame.$('[data-testid="sync-notice"] button')!.click());
      expect(frame.$('[data-testid="editor-closed"]')).toBeNull();
    }
  });

  it('leaves a dialog alone when the record went by a change made here', async () => {
    const frame = await renderFrame(data);
    await openAll(frame);
    await change(frame, { events: [], projects: [] }, false);
    expect(openDialogs(frame)).toEqual(['event', 'project', 'priority']);
    expect(frame.$('[data-testid="sync-notice"]')).toBeNull();
  });

  it('says it in Chinese too', async () => {
    const frame = await renderFrame(data);
    await act(async () => void (await applyLanguage('zh-CN')));
    await openAll(frame);
    await change(frame, { events: [] }, true);
    expect(frame.$('[data-testid="editor-closed"]')!.textContent).toBe('你正在编辑的事件已在另一台设备上删除');
  });
});
