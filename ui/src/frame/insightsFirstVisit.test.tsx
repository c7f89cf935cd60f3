// @vitest-environment happy-dom
// A first visit of insights before its scripts are in: the page's own script
// and the charts' each arrive when the test lets them, so what the visit
// shows in between is seen. A file of its own, as both scripts are loaded once
// per file.
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanUpScreens, renderFrame, startInEnglish } from './testFrame';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const gates = vi.hoisted(() => {
  const gate = () => {
    let open = () => {};
    const passed = new Promise<void>((resolve) => (open = resolve));
    return { passed, open };
  };
  return { page: gate(), charts: gate() };
});
vi.mock('../pages/insights/InsightsPage', async (original) => {
  await gates.page.passed;
  return original();
});
vi.mock('../pages/insights/charts', async (original) => {
  await gates.charts.passed;
  return original();
});

beforeAll(startInEnglish);
afterEach(cleanUpScreens);

const settle = async () => {
  for (let i = 0; i < 5; i += 1) await act(async () => new Promise((resolve) => setTimeout(resolve, 20)));
};

describe('a first visit of insights', () => {
  it('shows its loading state, then the figures without waiting for the charts, then the charts', async () => {
    const { controllers, container } = await renderFrame({
      events: [
        { id: 'walk', date: '2026-03-04', start: '07:00', duration: 60, title: 'Walk', type: 'rest', note: '' },
        { id: 'desk', date: '2026-03-03', start: '10:00', duration: 90, title: 'Draft', type: 'focus', note: '' },
      ],
    });
    await act(async () => controllers.navigation.navigate('insights'));
    await settle();
    expect(container.querySelector('[data-testid="page-insights"]')).toBeNull();
    expect(container.textContent).toContain('Opening insights…');

    gates.page.open();
    await vi.waitFor(async () => {
      await act(async () => undefined);
      expect(container.querySelector('[data-testid="figure-focus"] .figure-value')?.textContent).toBe('1.5');
    });
    expect(container.textContent).not.toContain('Opening insights…');
    await settle();
    // The cards stand at their size with an empty chart box until the charts' script is in.
    expect(container.querySelectorAll('.chart-card .chart-box')).toHaveLength(2);
    expect(container.querySelector('[data-testid="focus-chart"], [data-testid="category-chart"]')).toBeNull();

    gates.charts.open();
    await vi.waitFor(async () => {
      await act(async () => undefined);
      expect(container.querySelector('[data-testid="focus-chart"]')).not.toBeNull();
      expect(container.querySelector('[data-testid="category-chart"]')).not.toBeNull();
    });
    expect(container.querySelector('[data-testid="figure-life"] .figure-value')?.textContent).toBe('1.0');
  });
});
