// @vitest-environment happy-dom
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { AppData, Project, WeeklyPriority } from '@core/records';
import { applyLanguage } from '../../../i18n';
import { choose, cleanUpScreens, click, focusOn, labelled, renderFrame, startInEnglish, type TestFrame, typeInto } from '../../../frame/testFrame';

const WEEK = '2026-03-02';
const ZH_DEFAULT = '选择本周最重要的一件事';
const project = (id: string, name: string, archived = false): Project => ({
  id,
  name,
  description: '',
  color: '#c0a45e',
  archived,
  createdAt: '2026-01-01T00:00:00.000Z',
});

let frame: TestFrame | null = null;

// The card as the week page's rail shows it, for the week of 4 March 2026.
async function showCard(data: Partial<AppData>) {
  frame = await renderFrame(data);
  return card();
}

const card = () => document.querySelector<HTMLElement>('[data-testid="priority-card"]')!;

beforeAll(startInEnglish);

afterEach(async () => {
  await cleanUpScreens();
  frame = null;
});

describe('the weekly priority card', () => {
  it('without a saved priority shows the default look; its check stores the default title in the interface language', async () => {
    await applyLanguage('zh-CN');
    await showCard({});
    expect(card().textContent).toContain('选一件事，温柔地开始');
    const check = card().querySelector<HTMLButtonElement>('.priority-check')!;
    expect(check.getAttribute('aria-pressed')).toBe('false');
    expect(card().querySelector('.priority-tip')).not.toBeNull();
    await click(check);
    expect(frame!.storage.data().priorities).toEqual([{ weekStart: WEEK, title: ZH_DEFAULT, completed: true }]);
    expect(card().querySelector('.priority-tip')).toBeNull();
    expect(check.getAttribute('aria-pressed')).toBe('true');
    expect(card().dataset.completed).toBe('true');
  });

  it.each([
    ['two records of 30 and 45 minutes', '2 sessions · 1 hr 15 min', [focusOn('1', '2026-03-03', 30), focusOn('2', '2026-03-08', 45)]],
    ['one record of 120 minutes', '1 session · 2 hours', [focusOn('1', '2026-03-03', 120)]],
    ['one of 45 minutes, one in another week, one of another project', '1 session · 45 minutes', [focusOn('1', '2026-03-04', 45), focusOn('2', '2026-03-09', 30), focusOn('3', '2026-03-04', 30, 'b')]],
    ['no record', '0 sessions · 0 minutes', []],
  ])('a linked project with %s shows %s', async (_name, text, events) => {
    const priority: WeeklyPriority = { weekStart: WEEK, title: 'Ship the essay', completed: false, projectId: 'a' };
    await showCard({ projects: [project('a', 'Essay'), project('b', 'Other')], priorities: [priority], events });
    const figures = card().querySelector('[data-testid="priority-figures"]')!;
    expect(figures.getAttribute('aria-label')).toBe('Weekly priority investment');
    expect(figures.textContent).toBe(text);
    expect(card().textContent).toContain('Essay');
    expect(card().textContent).not.toContain('Archived');
  });

  it('a completed priority is struck through and its check reopens it; an archived project carries its tag', async () => {
    const priority: WeeklyPriority = { weekStart: WEEK, title: 'Ship', completed: true, projectId: 'a' };
    await showCard({ projects: [project('a', 'Essay', true)], priorities: [priority] });
    expect(card().querySelector('.tag')!.textContent).toBe('Archived');
    const check = frame!.button('Mark weekly priority incomplete');
    expect(check.getAttribute('aria-pressed')).toBe('true');
    expect(card().querySelector('h2')).toBeNull();
    await click(check);
    expect(frame!.storage.data().priorities).toEqual([{ ...priority, completed: false }]);
    frame!.button('Mark weekly priority complete');
  });

  it('the editor starts on the shown priority, lists an archived project only as the current link, and replaces the week priority', async () => {
    const priority: WeeklyPriority = { weekStart: WEEK, title: 'Ship', completed: true, projectId: 'b' };
    await showCard({ projects: [project('a', 'Essay'), project('b', 'Garden', true), project('c', 'Piano', true)], priorities: [priority] });
    await click(frame!.button('Edit weekly priority'));
    const editor = frame!.$('[data-testid="priority-editor"]')!;
    const title = labelled<HTMLInputElement>(editor, 'Priority');
    expect(document.activeElement).toBe(title);
    const select = labelled<HTMLSelectElement>(editor, 'Linked project (optional)');
    expect([...select.options].map((o) => o.textContent)).toEqual(['Do not link a project', 'Essay', 'Garden (archived)']);
    expect(select.value).toBe('b');
    await typeInto(title, '  ');
    expect(frame!.button('Save weekly priority').disabled).toBe(true);
    await typeInto(title, ' Ship it ');
    await choose(select, 'a');
    await click(frame!.button('Save weekly priority'));
    expect(frame!.storage.data().priorities).toEqual([{ weekStart: WEEK, title: 'Ship it', completed: true, projectId: 'a' }]);
    expect(frame!.$('[data-testid="priority-editor"]')).toBeNull();

    await click(frame!.button('Edit weekly priority'));
    await choose(labelled<HTMLSelectElement>(frame!.$('[data-testid="priority-editor"]')!, 'Linked project (optional)'), '');
    await click(frame!.button('Save weekly priority'));
    expect(frame!.storage.data().priorities).toEqual([{ weekStart: WEEK, title: 'Ship it', completed: true }]);
  });
});
