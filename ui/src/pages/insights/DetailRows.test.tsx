// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanUpScreens, mount } from '../../frame/testFrame';
import { DetailRows, WHOLE_LIST_ROWS } from './DetailRows';

// happy-dom lays nothing out: the scrolling box gets a window's height and
// every row the height of two lines, as an engine would measure them.
const BOX_HEIGHT = 560;
const ROW_HEIGHT = 59;
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.dataset.testid === 'detail-scroll' ? BOX_HEIGHT : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(720);
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.tagName === 'LI' ? ROW_HEIGHT : 0;
  });
});

afterEach(async () => {
  await cleanUpScreens();
  vi.restoreAllMocks();
});

const records = (count: number) => Array.from({ length: count }, (_, i) => ({ id: `r${i}`, title: `Record ${i + 1}` }));

async function renderRows(count: number) {
  const items = records(count);
  const screen = await mount(
    <DetailRows items={items} label="All records" rowKey={(r) => r.id} renderRow={(r) => <strong>{r.title}</strong>} />,
  );
  const titles = () => [...screen.container.querySelectorAll('li strong')].map((s) => s.textContent);
  return { container: screen.container, titles };
}

describe('the detail rows', () => {
  it.each([1, WHOLE_LIST_ROWS])('draws a list of %i rows whole, in order', async (count) => {
    const { container, titles } = await renderRows(count);
    expect(titles()).toEqual(records(count).map((r) => r.title));
    expect(container.querySelector('[data-testid="detail-scroll"]')).toBeNull();
    expect(container.querySelector('ul')!.getAttribute('aria-label')).toBe('All records');
  });

  it('keeps only the rows in view of a long list in the document, each telling its place in the whole', async () => {
    const count = 1400;
    const { container, titles } = await renderRows(count);
    const scroller = container.querySelector<HTMLElement>('[data-testid="detail-scroll"]')!;
    // Focusable and named, so the keys scroll it and a screen reader announces it.
    expect(scroller.tabIndex).toBe(0);
    expect(scroller.getAttribute('aria-label')).toBe('All records');

    const first = titles();
    expect(first[0]).toBe('Record 1');
    expect(first.length).toBeGreaterThan(5);
    expect(first.length).toBeLessThan(40);
    const rows = [...container.querySelectorAll('li')];
    expect(rows.map((li) => li.getAttribute('aria-posinset'))).toEqual(rows.map((_, i) => String(i + 1)));
    expect(rows.every((li) => li.getAttribute('aria-setsize') === String(count))).toBe(true);
    // The list is as tall as all its rows, so the scroll bar is true to the whole.
    expect(parseFloat(container.querySelector<HTMLElement>('ul')!.style.height)).toBe(count * ROW_HEIGHT);

    await act(async () => {
      scroller.scrollTop = ROW_HEIGHT * 1000;
      scroller.dispatchEvent(new Event('scroll'));
    });
    const later = titles();
    expect(later).toContain('Record 1001');
    expect(later).not.toContain('Record 1');
    expect(later.length).toBeLessThan(40);
  });
});
