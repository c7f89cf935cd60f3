// @vitest-environment happy-dom
// What a change of the storage state redraws: a save's progress only the
// frame's figures, never the week itself.
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { defaultAppData } from '@core/records';
import { cleanUpScreens, renderFrame, startInEnglish } from './testFrame';
import { UNSEEN_CATCH_UP_MS } from './unseen';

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
  const walk = { id: 'walk', date: '2026-03-04', start: '09:00', duration: 60, title: 'Walk', type: 'rest' as const, note: '' };
  const page = () => document.querySelector<HTMLElement>('[data-testid="page-insights"]');
  const lifeHours = () => page()!.querySelector('[data-testid="figure-life"] .figure-value')!.textContent;
  const drawnUnseen = async () => {
    await vi.waitFor(
      async () => {
        await act(async () => undefined);
        expect(page()).not.toBeNull();
      },
      { timeout: 10000 },
    );
    return page()!;
  };

  it('is drawn unseen once its script is in, revealed as it is on the first visit, and drawn afresh after', async () => {
    const { controllers } = await renderFrame({ events: [walk] });
    const unseen = await drawnUnseen();
    const slot = unseen.closest('.unseen-page');
    expect(slot).not.toBeNull();
    expect(slot!.hasAttribute('inert')).toBe(true);
    expect(slot!.getAttribute('aria-hidden')).toBe('true');
    expect(document.querySelector('[data-testid="week-grid"]')).not.toBeNull();

    await act(async () => controllers.navigation.navigate('insights'));
    expect(page()).toBe(unseen);
    expect(unseen.closest('.unseen-page, [inert], [aria-hidden]')).toBeNull();
    expect(document.querySelector('[data-testid="week-grid"]')).toBeNull();

    await act(async () => controllers.navigation.navigate('calendar'));
    expect(page()).toBeNull();
    await act(async () => controllers.navigation.navigate('insights'));
    expect(page()).not.toBe(unseen);
    expect(page()!.closest('.unseen-page, [inert]')).toBeNull();
  });

  it('does not follow each edit while unseen, catches up once they stop, and shows the live figures on a visit', async () => {
    const { controllers, storage } = await renderFrame({ events: [walk] });
    await drawnUnseen();
    expect(lifeHours()).toBe('1.0');
    const withEvents = (...extra: (typeof walk)[]) => ({ ...storage.data(), events: [walk, ...extra] });

    vi.useFakeTimers();
    try {
      await act(async () => storage.set({ data: withEvents({ ...walk, id: 'run', start: '11:00' }) }));
      expect(lifeHours()).toBe('1.0');
      await act(async () => vi.advanceTimersByTime(UNSEEN_CATCH_UP_MS - 100));
      expect(lifeHours()).toBe('1.0');
      await act(async () => vi.advanceTimersByTime(2000));
      expect(lifeHours()).toBe('2.0');

      await act(async () => storage.set({ data: withEvents({ ...walk, id: 'run', start: '11:00' }, { ...walk, id: 'nap', start: '14:00' }) }));
      expect(lifeHours()).toBe('2.0');
    } finally {
      vi.useRealTimers();
    }
    await act(async () => controllers.navigation.navigate('insights'));
    expect(lifeHours()).toBe('3.0');
  });
});
