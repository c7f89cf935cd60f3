// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { projectPalette } from '@core/projects';
import type { CalendarEvent, Project } from '@core/records';
import { cleanUpScreens, click, focusOn, labelled, renderFrame, startInEnglish, type TestFrame, typeInto } from '../../frame/testFrame';

const project = (id: string, name: string, patch: Partial<Project> = {}): Project => ({
  id,
  name,
  description: '',
  color: '#718c9e',
  archived: false,
  createdAt: '2026-01-01T00:00:00.000Z',
  ...patch,
});


let frame: TestFrame | null = null;

beforeAll(startInEnglish);

afterEach(async () => {
  await cleanUpScreens();
  frame = null;
});

async function openProjects(projects: Project[], events: CalendarEvent[] = []) {
  frame = await renderFrame({ projects, events });
  await act(async () => frame!.controllers.navigation.navigate('projects'));
  return frame;
}

const cards = () => [...document.querySelectorAll<HTMLElement>('[data-testid="project-card"]')];
const cardNames = () => cards().map((c) => c.querySelector('h2')!.textContent);

describe('the projects page', () => {
  it('shows each active project with its colour, goal and figures; a bad stored colour draws in the first palette colour', async () => {
    const projects = [
      project('a', 'Essay', { description: 'Finish the draft', color: '#aa8dba' }),
      project('b', 'Garden', { color: 'url(x);color:red' }),
      project('c', 'Old', { archived: true }),
    ];
    await openProjects(projects, [focusOn('r1', '2026-03-03', 30), focusOn('r2', '2026-03-03', 45), { ...focusOn('r3', '2026-03-03', 60), type: 'life' }]);
    expect(cardNames()).toEqual(['Essay', 'Garden']);
    const [essay, garden] = cards();
    expect(essay!.querySelector('[data-testid="project-hours"]')!.textContent).toBe('1.3');
    expect(essay!.querySelector('[data-testid="project-records"]')!.textContent).toBe('3');
    expect(essay!.textContent).toContain('Finish the draft');
    expect(garden!.textContent).toContain('No project goal yet');
    expect((essay!.querySelector('.project-stripe') as HTMLElement).style.backgroundColor).toMatch(/#aa8dba|rgb\(170, 141, 186\)/);
    expect((essay!.querySelector('.project-mark') as HTMLElement).style.backgroundColor).toMatch(/#aa8dba20|rgba\(170, 141, 186/);
    const stripe = (garden!.querySelector('.project-stripe') as HTMLElement).style.backgroundColor;
    expect(stripe).toMatch(new RegExp(`${projectPalette[0]}|rgb\\(111, 141, 115\\)`));
    expect(frame!.storage.data().projects[1]!.color).toBe('url(x);color:red');
    for (const name of ['Edit Essay', 'Archive Essay', 'Delete Essay', 'Edit Garden']) frame!.button(name);
    expect(essay!.querySelector('.focus-button')!.getAttribute('aria-describedby')).toBe(essay!.querySelector('h2')!.id);
  });

  it('a card focus button starts a timer linked to its project; then every focus button is busy', async () => {
    await openProjects([project('a', 'Essay'), project('b', 'Garden')]);
    await click(cards()[1]!.querySelector('.focus-button') as HTMLElement);
    expect(frame!.storage.data().focusSession).toMatchObject({ status: 'running', projectId: 'b' });
    for (const button of document.querySelectorAll('.focus-button')) expect((button as HTMLElement).dataset.status).toBe('running');
    await click(cards()[0]!.querySelector('.focus-button') as HTMLElement);
    expect(frame!.$('[data-testid="focus-timer"]')).not.toBeNull();
    expect(frame!.storage.data().focusSession).toMatchObject({ projectId: 'b' });
  });

  it('archiving moves a project to the Archived row; restoring puts it back at its stored place', async () => {
    await openProjects([project('a', 'Essay'), project('b', 'Garden'), project('c', 'Piano')]);
    await click(frame!.button('Archive Garden'));
    expect(cardNames()).toEqual(['Essay', 'Piano']);
    const restore = [...document.querySelectorAll<HTMLButtonElement>('.archived-project')];
    expect(restore.map((b) => b.textContent)).toEqual(['GardenRestore']);
    await click(restore[0]!);
    expect(cardNames()).toEqual(['Essay', 'Garden', 'Piano']);
    expect(document.querySelector('.archived-row')).toBeNull();
  });

  it('deletes only after the confirmation box says yes, keeping the records unlinked', async () => {
    await openProjects([project('a', 'Essay')], [focusOn('r1', '2026-03-03', 30)]);
    frame!.confirm.mockReturnValueOnce(false);
    await click(frame!.button('Delete Essay'));
    expect(frame!.confirm).toHaveBeenCalledWith('Delete project “Essay”? Linked focus records will be kept.');
    expect(cardNames()).toEqual(['Essay']);
    await click(frame!.button('Delete Essay'));
    expect(cards()).toEqual([]);
    expect(frame!.$('[data-testid="projects-empty"]')!.textContent).toContain('No active projects yet');
    expect(frame!.storage.data().events).toEqual([expect.not.objectContaining({ projectId: 'a' })]);
    expect(frame!.storage.data().events).toHaveLength(1);
  });
});

describe('the project editor', () => {
  it('creates a project with trimmed fields and the first palette colour; a blank name cannot be saved', async () => {
    await openProjects([]);
    await click(frame!.button('New project'));
    const editor = frame!.$('[data-testid="project-editor"]')!;
    const name = labelled<HTMLInputElement>(editor, 'Project name');
    expect(document.activeElement).toBe(name);
    const swatches = [...editor.querySelectorAll<HTMLButtonElement>('.swatch')];
    expect(swatches.map((s) => s.getAttribute('aria-label'))).toEqual(projectPalette.map((c) => `Choose color ${c}`));
    expect(swatches.map((s) => s.getAttribute('aria-pressed'))).toEqual(['true', 'false', 'false', 'false', 'false']);
    const save = frame!.button('Save project');
    await typeInto(name, '   ');
    expect(save.disabled).toBe(true);
    await typeInto(name, '  Essay ');
    await typeInto(labelled<HTMLTextAreaElement>(editor, 'One-sentence goal'), '   ');
    await click(save);
    expect(frame!.storage.data().projects).toEqual([
      { id: expect.any(String), name: 'Essay', description: '', color: projectPalette[0], archived: false, createdAt: new Date(2026, 2, 4, 9, 0).toISOString() },
    ]);
    expect(cards()[0]!.textContent).toContain('No project goal yet');
  });

  it('editing keeps the id, creation time, archive state and a colour outside the palette until a swatch is chosen', async () => {
    const stored = project('a', 'Essay', { color: '#123456', createdAt: '2025-05-05T05:05:05.000Z' });
    await openProjects([stored]);
    await click(frame!.button('Edit Essay'));
    const editor = frame!.$('[data-testid="project-editor"]')!;
    expect([...editor.querySelectorAll('.swatch')].every((s) => s.getAttribute('aria-pressed') === 'false')).toBe(true);
    await typeInto(labelled<HTMLInputElement>(editor, 'Project name'), 'Essay II');
    await click(frame!.button('Save project'));
    expect(frame!.storage.data().projects).toEqual([{ ...stored, name: 'Essay II' }]);

    await click(frame!.button('Edit Essay II'));
    await click(frame!.button(`Choose color ${projectPalette[3]}`));
    await click(frame!.button('Save project'));
    expect(frame!.storage.data().projects[0]).toEqual({ ...stored, name: 'Essay II', color: projectPalette[3] });
  });
});
