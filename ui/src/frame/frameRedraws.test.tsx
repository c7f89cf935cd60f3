// @vitest-environment happy-dom
// What a change of the storage state redraws: a save's progress only the
// frame's figures, never the week itself.
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { defaultAppData } from '@core/records';
import { cleanUpScreens, renderFrame, startInEnglish } from './testFrame';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const weekDraws = vi.hoisted(() => ({ count: 0 }));
vi.mock('../pages/week/WeekView', async (original) => {
  const module = await original<typeof import('../pages/week/WeekView')>();
  const { createElement } = await import('react');
  return {
    ...module,
    WeekScreen: (props: Parameters<typeof module.WeekScreen>[0]) => {
      weekDraws.count += 1;
      return createElement(module.WeekScreen, props);
    },
  };
});

beforeAll(startInEnglish);
afterEach(cleanUpScreens);

describe('the frame', () => {
  it('does not redraw the week for a save in progress, and does for a change of the schedule', async () => {
    const { storage, container } = await renderFrame({
      events: [{ id: 'walk', date: '2026-03-04', start: '09:00', duration: 60, title: 'Walk', type: 'rest', note: '' }],
    });
    expect(container.textContent).toContain('Walk');
    const before = weekDraws.count;
    expect(before).toBeGreaterThan(0);

    await act(async () => storage.set({ saveState: 'loading' }));
    await act(async () => storage.set({ saveState: 'saved' }));
    expect(weekDraws.count).toBe(before);

    await act(async () => storage.set({ data: { ...defaultAppData('Guest'), events: [] } }));
    expect(weekDraws.count).toBeGreaterThan(before);
    expect(container.textContent).not.toContain('Walk');
  });
});

describe('the insights page before its first visit', () => {
  it('is drawn unseen once its script is in, revealed as it is on the first visit, and drawn afresh after', async () => {
    const { controllers } = await renderFrame({
      events: [{ id: 'walk', date: '2026-03-04', start: '09:00', duration: 60, title: 'Walk', type: 'rest', note: '' }],
    });
    const page = () => document.querySelector<HTMLElement>('[data-testid="page-insights"]');
    await vi.waitFor(
      async () => {
        await act(async () => undefined);
        expect(page()).not.toBeNull();
      },
      { timeout: 10000 },
    );
    const unseen = page()!;
    expect(unseen.style.display).toBe('none');
    expect(document.querySelector('[data-testid="week-grid"]')).not.toBeNull();

    await act(async () => controllers.navigation.navigate('insights'));
    expect(page()).toBe(unseen);
    expect(unseen.style.display).toBe('');
    expect(document.querySelector('[data-testid="week-grid"]')).toBeNull();

    await act(async () => controllers.navigation.navigate('calendar'));
    expect(page()).toBeNull();
    await act(async () => controllers.navigation.navigate('insights'));
    expect(page()).not.toBe(unseen);
    expect(page()!.style.display).toBe('');
  });
});
