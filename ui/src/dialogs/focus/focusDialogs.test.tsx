// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { FocusSession, Project } from '@core/records';
import { choose, cleanUpScreens, click, labelled, renderFrame, startInEnglish, type TestFrame, typeInto } from '../../frame/testFrame';

const local = (y: number, mo: number, d: number, h: number, mi: number, s = 0) => new Date(y, mo - 1, d, h, mi, s);
const HOUR = 3_600_000;

const project = (id: string, name: string, archived = false): Project => ({
  id,
  name,
  description: '',
  color: '#718c9e',
  archived,
  createdAt: '2026-01-01T00:00:00.000Z',
});

let frame: TestFrame | null = null;

beforeAll(startInEnglish);

afterEach(async () => {
  await cleanUpScreens();
  frame = null;
});

const topBarButton = () => frame!.$('[data-guide="start-focus"]') as HTMLButtonElement;
const dialog = (testId: string) => frame!.$(`[data-testid="${testId}"]`);

describe('the focus timer from the top bar', () => {
  it('starts without a dialog, then opens the timer, which ends into the confirmation', async () => {
    frame = await renderFrame();
    await click(topBarButton());
    expect(topBarButton().dataset.status).toBe('running');
    expect(topBarButton().textContent).toContain('Focus in progress');
    expect(dialog('focus-timer')).toBeNull();

    await click(topBarButton());
    const timer = dialog('focus-timer')!;
    expect(timer.querySelector('[role="timer"]')!.getAttribute('aria-live')).toBe('polite');
    expect(timer.textContent).toContain('Started');
    expect(document.activeElement?.textContent).toBe('End focus');
    expect(timer.textContent).not.toContain('You may have forgotten to stop');

    await click(frame.button('End focus'));
    expect(dialog('focus-timer')).toBeNull();
    expect(dialog('focus-confirmation')).not.toBeNull();
    expect(topBarButton().dataset.status).toBe('pending');
    expect(topBarButton().textContent).toContain('Finish previous record');
    expect(document.activeElement).toBe(labelled(dialog('focus-confirmation')!, 'What did you do?'));
  });

  it.each([
    ['exactly 8 hours', 8 * HOUR, true],
    ['a second short of 8 hours', 8 * HOUR - 1000, false],
  ])('the timer at %s shows the warning: %s', async (_name, elapsed, warned) => {
    const at = local(2026, 3, 4, 18, 0);
    const session: FocusSession = { status: 'running', startedAt: new Date(at.getTime() - elapsed).toISOString() };
    frame = await renderFrame({ focusSession: session }, at);
    await click(topBarButton());
    const text = dialog('focus-timer')!.textContent!;
    expect(text).toContain(warned ? '8:00:00' : '7:59:59');
    expect(text.includes('You may have forgotten to stop')).toBe(warned);
  });
});

describe('the confirmation', () => {
  const pending = (patch: Partial<Extract<FocusSession, { status: 'pending' }>> = {}): FocusSession => ({
    status: 'pending',
    startedAt: local(2026, 3, 4, 9, 0, 25).toISOString(),
    endedAt: local(2026, 3, 4, 9, 50, 10).toISOString(),
    title: 'Deep focus',
    ...patch,
  });

  it('opens by itself for a pending session; adjusting the end before the start blocks saving until fixed', async () => {
    frame = await renderFrame({ focusSession: pending() });
    const box = dialog('focus-confirmation')!;
    expect(box.querySelector('[data-testid="focus-actual"]')!.textContent).toBe('49:45');
    // The grid's clock: no AM/PM, hours written with two digits.
    expect(box.textContent).toContain('StartedMar 4, 2026, 09:00');
    expect(box.textContent).toContain('EndedMar 4, 2026, 09:50');
    const save = frame.button('Save focus record');
    expect(save.disabled).toBe(false);

    await click(frame.button('Adjust time'));
    expect(frame.button('Hide time adjustment').getAttribute('aria-expanded')).toBe('true');
    const start = labelled<HTMLInputElement>(box, 'Started');
    const end = labelled<HTMLInputElement>(box, 'Ended');
    expect([start.value, end.value]).toEqual(['2026-03-04T09:00', '2026-03-04T09:50']);

    await typeInto(end, '2026-03-04T08:30');
    expect(box.textContent).toContain('The end time must be later than the start time.');
    expect(save.disabled).toBe(true);
    // Text that does not read as a time leaves the end where it was.
    await typeInto(end, '2026-03-04T');
    expect(save.disabled).toBe(true);
    await typeInto(end, '2026-03-04T10:15');
    expect(save.disabled).toBe(false);
    expect(box.querySelector('[data-testid="focus-actual"]')!.textContent).toBe('1:14:35');
    await typeInto(start, '2026-03-04T08:45');
    expect(box.querySelector('[data-testid="focus-actual"]')!.textContent).toBe('1:30:00');

    await click(save);
    expect(dialog('focus-confirmation')).toBeNull();
    expect(frame.storage.data().focusSession).toBeUndefined();
    expect(frame.storage.data().events).toEqual([
      expect.objectContaining({ date: '2026-03-04', start: '08:45', duration: 90, type: 'focus', note: '90 minutes of deep focus' }),
    ]);
  });

  it('lists an archived project only when it is the session link, and unlinks a deleted one', async () => {
    const projects = [project('a', 'Essay'), project('b', 'Garden', true), project('c', 'Piano', true)];
    frame = await renderFrame({ projects, focusSession: pending({ projectId: 'b' }) });
    const select = labelled<HTMLSelectElement>(dialog('focus-confirmation')!, 'Project');
    expect([...select.options].map((o) => o.textContent)).toEqual(['Not linked', 'Essay', 'Garden (archived)']);
    expect(select.value).toBe('b');
    expect(dialog('focus-confirmation')!.textContent).not.toContain('The linked project was deleted');
    await click(frame.button('Close'));

    await act(async () => frame!.storage.client.dispatch({ type: 'project.delete', projectId: 'b' }));
    await click(topBarButton());
    const box = dialog('focus-confirmation')!;
    expect(box.textContent).toContain('The linked project was deleted, so this session is now unlinked.');
    expect(labelled<HTMLSelectElement>(box, 'Project').value).toBe('');
    await click(frame.button('Save focus record'));
    expect(frame.storage.data().events[0]).not.toHaveProperty('projectId');
  });

  it('continue goes back to the timer; discard asks first', async () => {
    frame = await renderFrame({ focusSession: pending() });
    frame.confirm.mockReturnValueOnce(false);
    await click(frame.button('Discard this session'));
    expect(frame.confirm).toHaveBeenCalledWith('Discard this focus session? This cannot be undone.');
    expect(frame.storage.data().focusSession?.status).toBe('pending');

    await click(frame.button('Continue focusing'));
    expect(dialog('focus-timer')).not.toBeNull();
    expect(frame.storage.data().focusSession?.status).toBe('running');
    await click(frame.button('End focus'));
    await click(frame.button('Discard this session'));
    expect(frame.storage.data().focusSession).toBeUndefined();
    expect(dialog('focus-confirmation')).toBeNull();
  });
});

describe('the log form', () => {
  it('starts with its defaults, takes digits only and records the note with the minutes', async () => {
    frame = await renderFrame({}, local(2026, 3, 4, 16, 47));
    await act(async () => frame!.controllers.focus.openFocusDraft());
    const form = dialog('focus-log-form')!;
    expect(form.getAttribute('data-guide')).toBe('focus-form');
    expect(labelled<HTMLInputElement>(form, 'What did you do?').value).toBe('Deep focus');
    const minutes = labelled<HTMLInputElement>(form, 'Focus minutes');
    expect(minutes.value).toBe('45');
    expect(form.querySelector<HTMLSelectElement>('select[aria-label="Hour"]')!.value).toBe('16');
    expect(form.querySelector<HTMLSelectElement>('select[aria-label="Minute"]')!.value).toBe('0');

    const save = frame.button('Record this focus session');
    await typeInto(minutes, '1x4');
    expect(minutes.value).toBe('14');
    expect(save.disabled).toBe(true);
    await typeInto(minutes, '9'.repeat(400));
    expect(save.disabled).toBe(true);
    await typeInto(minutes, '25');
    expect(save.disabled).toBe(false);
    await click(save);
    expect(dialog('focus-log-form')).toBeNull();
    expect(frame.storage.data().events).toEqual([
      expect.objectContaining({ title: 'Deep focus', date: '2026-03-04', start: '16:00', duration: 25, note: '25 minutes of deep focus', type: 'focus' }),
    ]);
  });

  it('follows the chosen week priority project until a project is picked by hand', async () => {
    const projects = [project('a', 'Essay'), project('b', 'Garden'), project('c', 'Old', true)];
    const priorities = [
      { weekStart: '2026-03-02', title: 'Write', completed: false, projectId: 'a' },
      { weekStart: '2026-02-23', title: 'Dig', completed: false, projectId: 'b' },
    ];
    frame = await renderFrame({ projects, priorities }, local(2026, 3, 4, 10, 0));
    await act(async () => frame!.controllers.focus.openFocusDraft());
    const form = dialog('focus-log-form')!;
    const select = labelled<HTMLSelectElement>(form, 'Project');
    expect([...select.options].map((o) => o.textContent)).toEqual(['Not linked', 'Essay', 'Garden']);
    expect(select.value).toBe('a');
    // Three days back from Wednesday 4 March is Sunday 1 March, in the week of 23 February.
    const day = form.querySelector<HTMLElement>('.date-entry-segment[data-type="day"]')!;
    await act(async () => day.focus());
    for (let i = 0; i < 3; i++) {
      await act(async () => {
        day.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true, cancelable: true }));
      });
    }
    expect(day.textContent).toBe('1');
    expect(select.value).toBe('b');

    await choose(select, 'a');
    await act(async () => {
      day.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', bubbles: true, cancelable: true }));
    });
    expect(day.textContent).toBe('2');
    expect(select.value).toBe('a');
    await choose(select, '');
    await click(frame.button('Record this focus session'));
    expect(frame.storage.data().events[0]).toMatchObject({ date: '2026-03-02' });
    expect(frame.storage.data().events[0]).not.toHaveProperty('projectId');
  });
});
