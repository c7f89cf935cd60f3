// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { computeInsights } from '@core/insights';
import type { CalendarEvent } from '@core/records';
import { cleanUpScreens, mount } from '../../frame/testFrame';
import { CategoryChart, FocusChart } from './charts';

// happy-dom lays nothing out: the chart's box gets the size an engine would.
const WIDTH = 716;
const HEIGHT = 230;
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(WIDTH);
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(HEIGHT);
  vi.spyOn(SVGSVGElement.prototype, 'getBoundingClientRect').mockReturnValue(new DOMRect(100, 50, WIDTH, HEIGHT));
});

afterEach(async () => {
  await cleanUpScreens();
  vi.restoreAllMocks();
});

const focus = (id: string, date: string, duration: number): CalendarEvent => ({
  id, date, start: '09:00', duration, title: id, type: 'focus', note: '',
});
const life = (id: string, date: string, type: 'rest' | 'health' | 'life', duration: number): CalendarEvent => ({
  id, date, start: '12:00', duration, title: id, type, note: '',
});
// Monday 2026-03-02 to Sunday 2026-03-08.
const events = [focus('a', '2026-03-02', 120), focus('b', '2026-03-04', 45), life('c', '2026-03-03', 'health', 60)];
const anchor = new Date(2026, 2, 4, 12);

async function draw(weeks: 1 | 4) {
  const chosen: string[] = [];
  const screen = await mount(
    <FocusChart summary={computeInsights(events, anchor, weeks, 'en')} label="Weekly focus rhythm" onSelectPoint={(key) => chosen.push(key)} />,
  );
  const svg = screen.container.querySelector<SVGSVGElement>('svg.chart-surface')!;
  const tooltip = () => screen.container.querySelector('.chart-tooltip strong')?.textContent ?? null;
  return { screen, svg, chosen, tooltip };
}

const key = (target: Element, name: string) =>
  act(async () => void target.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true })));

describe('the focus chart', () => {
  it('draws a column for each day with focus and labels every day', async () => {
    const { screen, svg } = await draw(1);
    expect(svg.getAttribute('aria-label')).toBe('Weekly focus rhythm');
    expect(svg.tabIndex).toBe(0);
    expect([...screen.container.querySelectorAll('.chart-x-labels text')].map((t) => t.textContent)).toEqual([
      'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun',
    ]);
    expect(screen.container.querySelectorAll('.chart-bar')).toHaveLength(2);
  });

  it('is read and chosen from the keyboard: arrows, Home and End move, Enter chooses', async () => {
    const { svg, chosen, tooltip } = await draw(1);
    await act(async () => svg.dispatchEvent(new FocusEvent('focusin', { bubbles: true })));
    expect(tooltip()).toBe('Mon, Mar 2');
    await key(svg, 'ArrowRight');
    await key(svg, 'ArrowRight');
    expect(tooltip()).toBe('Wed, Mar 4');
    await key(svg, 'Enter');
    await key(svg, 'End');
    await key(svg, 'ArrowRight');
    expect(tooltip()).toBe('Sun, Mar 8');
    await key(svg, ' ');
    await key(svg, 'Home');
    await key(svg, 'ArrowLeft');
    expect(tooltip()).toBe('Mon, Mar 2');
    expect(chosen).toEqual(['2026-03-04', '2026-03-08']);
    // The same words reach a screen reader, and leave when the chart does.
    expect(svg.parentElement!.querySelector('[aria-live]')!.textContent).toContain('Mon, Mar 2');
    await act(async () => svg.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));
    expect(tooltip()).toBeNull();
  });

  it('a click chooses the column under it, also over its empty part, and nothing beside the plot', async () => {
    const { svg, chosen } = await draw(1);
    // The plot runs from x 16 to 708 of the drawing; Thursday is the fourth seventh.
    const click = (x: number) =>
      act(async () => void svg.dispatchEvent(new MouseEvent('click', { clientX: 100 + x, clientY: 80, bubbles: true })));
    await click(16 + (692 * 3.5) / 7);
    await click(5);
    expect(chosen).toEqual(['2026-03-05']);
  });

  it('longer periods draw a line with a dot for each week', async () => {
    const { screen, svg, tooltip } = await draw(4);
    expect(screen.container.querySelectorAll('.chart-series-focus .chart-dot')).toHaveLength(4);
    expect(screen.container.querySelector('.chart-legend')!.textContent).toBe('FocusLife commitments');
    await act(async () => void svg.dispatchEvent(new MouseEvent('pointermove', { clientX: 100 + 704, clientY: 80, bubbles: true })));
    expect(tooltip()).toBe('Mar 2 — Mar 8');
  });
});

describe('the distribution chart', () => {
  it('is read and chosen from the keyboard and by a click on a row', async () => {
    const chosen: string[] = [];
    const summary = computeInsights([...events, life('d', '2026-03-05', 'rest', 90)], anchor, 1, 'en');
    const screen = await mount(<CategoryChart categories={summary.categories} label="Life time distribution" onSelectCategory={(c) => chosen.push(c)} />);
    const svg = screen.container.querySelector<SVGSVGElement>('svg.chart-surface')!;
    expect(screen.container.querySelectorAll('.chart-bar')).toHaveLength(2);
    await act(async () => svg.dispatchEvent(new FocusEvent('focusin', { bubbles: true })));
    await key(svg, 'ArrowDown');
    await key(svg, 'Enter');
    // Rows share the height under the 18 px top: the third row is the lowest.
    await act(async () => void svg.dispatchEvent(new MouseEvent('click', { clientX: 100 + 60, clientY: 50 + 220, bubbles: true })));
    expect(chosen).toEqual(['health', 'life']);
  });
});
