// @vitest-environment happy-dom
import { act, useState } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { toDateKey } from '@core/dates';
import { defaultAppData, type AppData, type CalendarEvent } from '@core/records';
import { WeekScreen, type WeekScreenProps } from './WeekView';
import { cleanUpScreens, mount, type Screen, startInEnglish } from '../../frame/testFrame';
import { applyLanguage } from '../../i18n';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const event = (id: string, fields: Partial<CalendarEvent>): CalendarEvent => ({
  id,
  date: '2026-05-12',
  start: '09:00',
  duration: 60,
  title: id,
  type: 'rest',
  note: '',
  ...fields,
});

// Monday 11 May to Sunday 17 May 2026.
const DATA: AppData = {
  ...defaultAppData('Robin'),
  events: [
    event('breakfast', { date: '2026-05-01', start: '07:00', duration: 30, title: 'Breakfast', recurrence: { frequency: 'daily' } }),
    event('lunch', { date: '2026-05-14', start: '12:00', title: 'Lunch' }),
    event('call', { date: '2026-05-14', start: '12:30', duration: 30, title: 'Call' }),
    event('pharmacy', { date: '2026-05-14', start: '12:45', duration: 45, title: 'Pharmacy', type: 'health' }),
    event('write', { date: '2026-05-11', start: '09:00', duration: 120, title: 'Write', type: 'focus' }),
    event('tea', { date: '2026-05-13', start: '16:00', duration: 20, title: 'Tea' }),
    event('film', { date: '2026-05-15', start: '21:30', duration: 90, title: 'Film' }),
  ],
};

let container: HTMLElement;
let screen: Screen;

function Harness(props: Partial<WeekScreenProps> & { initialAnchor: Date }) {
  const [anchor, setAnchor] = useState(props.initialAnchor);
  return (
    <WeekScreen
      data={DATA}
      query=""
      language="en"
      onNewEvent={() => {}}
      onEditOccurrence={() => {}}
      onDisplayRange={() => {}}
      onFocus={() => {}}
      onLogFocus={() => {}}
      focusButton="Start focus"
      focusBusy={false}
      onEditPriority={() => {}}
      onUpdatePriority={() => {}}
      {...props}
      anchor={anchor}
      onAnchor={setAnchor}
    />
  );
}

async function render(props: Partial<WeekScreenProps> = {}, initialAnchor = new Date(2026, 4, 13, 12)) {
  screen = await mount(<Harness initialAnchor={initialAnchor} {...props} />);
  container = screen.container;
}

beforeAll(startInEnglish);

afterEach(cleanUpScreens);

const $ = (selector: string) => container.querySelector(selector) as HTMLElement | null;
const button = (text: string | RegExp) =>
  [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) =>
    typeof text === 'string' ? b.textContent?.trim() === text || b.getAttribute('aria-label') === text : text.test(b.textContent ?? ''),
  );
const blocks = () => [...container.querySelectorAll<HTMLButtonElement>('[data-block]')];
const press = (element: HTMLElement | undefined) => act(async () => element!.click());

describe('the week page', () => {
  it('draws groups, compact blocks, the outside-range buttons and the week figures', async () => {
    await render();
    expect($('[data-testid="week-range"]')!.textContent).toBe('May 11 — May 17');
    expect($('[data-testid="week-grid"]')!.style.height).toBe('728px');
    const group = blocks().find((b) => b.dataset.type === 'several')!;
    expect(group.textContent).toContain('3 events');
    expect(group.textContent).toContain('12:00 – 13:30');
    expect(group.textContent).toContain('Lunch · Call · +1');
    const tea = blocks().find((b) => b.textContent?.includes('Tea'))!;
    expect(tea.dataset.compact).toBe('true');
    expect(tea.textContent).toContain('16:00 – 16:20');
    expect(button('7 earlier events')).toBeDefined();
    expect(button('1 later event')).toBeDefined();
    expect($('[data-testid="focus-hours"]')!.textContent).toBe('2.0');
    expect(container.querySelector('[aria-current="date"]')).toBeNull();
  });

  it('a search query filters blocks and lists but not the focus hours or open time', async () => {
    await render();
    const rate = $('[data-testid="open-time-rate"]')!.textContent;
    await screen.render(<Harness initialAnchor={new Date(2026, 4, 13, 12)} query="LUNCH" />);
    expect(blocks().map((b) => b.textContent)).toEqual([expect.stringContaining('Lunch')]);
    expect(button(/earlier event/)).toBeUndefined();
    expect($('[data-testid="focus-hours"]')!.textContent).toBe('2.0');
    expect($('[data-testid="open-time-rate"]')!.textContent).toBe(rate);
  });

  it('opens a single block for editing and a group in the chooser', async () => {
    const onEditOccurrence = vi.fn();
    await render({ onEditOccurrence });
    await press(blocks().find((b) => b.textContent?.includes('Write')));
    expect(onEditOccurrence).toHaveBeenLastCalledWith(expect.objectContaining({ id: 'write', occurrenceDate: '2026-05-11' }));

    await press(blocks().find((b) => b.dataset.type === 'several'));
    const chooser = document.querySelector('[role="dialog"]')!;
    expect(chooser.querySelector('h2')!.textContent).toBe('Choose an event to edit');
    expect(chooser.textContent).toContain('This time slot has 3 events.');
    expect(chooser.textContent).toContain('12:45–13:30 · Health');
    await press([...chooser.querySelectorAll<HTMLButtonElement>('li button')][2]);
    expect(onEditOccurrence).toHaveBeenLastCalledWith(expect.objectContaining({ id: 'pharmacy' }));
    expect(document.querySelector('[role="dialog"]')).toBeNull();

    await press(button('7 earlier events'));
    expect(document.querySelector('[role="dialog"] h2')!.textContent).toBe('7 earlier events');
    expect(document.querySelector('[role="dialog"]')!.textContent).toContain('This time slot has 7 events.');
  });

  it('opens a crowded slot with its first rows and shows the rest on request', async () => {
    const crowd = Array.from({ length: 95 }, (_, i) =>
      event(`crowd-${String(i).padStart(2, '0')}`, { date: '2026-05-12', start: '10:00', duration: 30, title: `Crowd ${i}` }),
    );
    const onEditOccurrence = vi.fn();
    await render({ data: { ...DATA, events: [...DATA.events, ...crowd] }, onEditOccurrence });
    await press(blocks().find((b) => b.textContent?.includes('95 events')));
    const dialog = () => document.querySelector('[role="dialog"]')!;
    const rows = () => [...dialog().querySelectorAll<HTMLButtonElement>('li button')];
    const more = () => [...dialog().querySelectorAll<HTMLButtonElement>('button')].find((b) => /^Show \d+ more$/.test(b.textContent!));
    expect(dialog().textContent).toContain('This time slot has 95 events.');
    expect(rows()).toHaveLength(40);
    expect(more()!.textContent).toBe('Show 55 more');
    await press(more());
    await act(() => new Promise((resolve) => requestAnimationFrame(() => resolve(undefined))));
    expect(rows()).toHaveLength(80);
    expect(document.activeElement).toBe(rows()[40]);
    await press(more());
    expect(rows()).toHaveLength(95);
    expect(more()).toBeUndefined();
    await press(rows()[94]);
    expect(onEditOccurrence).toHaveBeenLastCalledWith(expect.objectContaining({ id: 'crowd-94' }));
  });

  it.each([
    ['en', ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']],
    ['zh-CN', ['周一', '周二', '周三', '周四', '周五', '周六', '周日']],
  ] as const)('the earlier-event chooser tells the days of one daily event apart (%s)', async (language, days) => {
    await applyLanguage(language);
    await render({ language });
    await press($('.outside-range button')!);
    const lines = [...document.querySelectorAll('[role="dialog"] li small')].map((small) => small.textContent);
    expect(lines).toHaveLength(7);
    lines.forEach((line, i) => expect(line!.startsWith(`${days[i]} · 07:00–07:30 · `)).toBe(true));
  });

  it.each([
    ['en', 'May 11 — May 17, Choose a week', ['M', 'T', 'W', 'T', 'F', 'S', 'S'], 'June 2026', 'Jun 8 — Jun 14'],
    ['zh-CN', '5月11日 — 5月17日, 选择一周', ['一', '二', '三', '四', '五', '六', '日'], '2026年6月', '6月8日 — 6月14日'],
  ] as const)('the heading opens a Monday-first month that jumps to the chosen day\'s week (%s)', async (language, name, weekdays, nextMonth, jumped) => {
    await applyLanguage(language);
    await render({ language });
    const heading = button(name)!;
    expect(heading).toBeDefined();
    expect(document.querySelector('[data-testid="week-picker"]')).toBeNull();
    await press(heading);
    const picker = () => document.querySelector<HTMLElement>('[data-testid="week-picker"]');
    expect(picker()).not.toBeNull();
    expect([...picker()!.querySelectorAll('thead th')].map((th) => th.textContent)).toEqual(weekdays);
    // The shown week's anchor is the selected day.
    expect(picker()!.querySelector('[aria-selected="true"]')?.textContent).toBe('13');
    await press(picker()!.querySelector<HTMLElement>('[slot="next"]')!);
    expect(picker()!.querySelector('h2')!.textContent).toBe(nextMonth);
    const day = [...picker()!.querySelectorAll<HTMLElement>('[role="gridcell"] [role="button"], td > div')].find(
      (cell) => cell.textContent === '10' && !cell.hasAttribute('data-outside-month'),
    )!;
    await press(day);
    expect(picker()).toBeNull();
    expect($('[data-testid="week-range"]')!.textContent).toBe(jumped);
  });

  it('moves a week at a time and back, and "Today" returns to the current week', async () => {
    await render({}, new Date(2026, 4, 17, 21, 30));
    const range = () => $('[data-testid="week-range"]')!.textContent;
    const start = range();
    await press(button('Next week'));
    expect(range()).toBe('May 18 — May 24');
    for (let i = 0; i < 6; i += 1) await press(button('Next week'));
    for (let i = 0; i < 7; i += 1) await press(button('Previous week'));
    expect(range()).toBe(start);
    await press(button('Today'));
    expect(container.querySelector('[aria-current="date"]')).not.toBeNull();
  });

  it('adds from a day head at 10:00 and from "Add life commitment" on today whatever the week', async () => {
    const onNewEvent = vi.fn();
    await render({ onNewEvent });
    const heads = [...container.querySelectorAll<HTMLButtonElement>('.day-head')];
    expect(heads.map((h) => h.title)).toEqual(Array(7).fill('Add an event on this day'));
    await press(heads[3]);
    expect(onNewEvent).toHaveBeenLastCalledWith('2026-05-14');
    await press(button('Next week'));
    await press(button('Add life commitment'));
    expect(onNewEvent).toHaveBeenLastCalledWith(toDateKey(new Date()), '10:00', 60);
    expect(button('Add life commitment')!.dataset.guide).toBe('add-life');
  });
});
