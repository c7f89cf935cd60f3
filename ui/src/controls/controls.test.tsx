// @vitest-environment happy-dom
import { act, useState } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { DateEntry } from './DateEntry';
import { DurationField } from './DurationField';
import { TimeEntry } from './TimeEntry';
import { timeEntryState, withHour, withMinute } from './timeEntry';
import { choose, cleanUpScreens, mount, startInEnglish } from '../frame/testFrame';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let container: HTMLElement;

async function render(node: React.ReactNode) {
  ({ container } = await mount(node));
}

beforeAll(startInEnglish);

afterEach(cleanUpScreens);

const select = (name: string) => container.querySelector(`select[aria-label="${name}"]`) as HTMLSelectElement;
const optionTexts = (s: HTMLSelectElement) => [...s.options].map((o) => o.textContent);

describe('time entry rules', () => {
  it.each([
    ['09:13', false, { hour: 9, minute: 13, originalMinute: 13 }],
    ['10:30', false, { hour: 10, minute: 30 }],
    ['9:30', false, { hour: 0, minute: 0 }],
    ['garbage', false, { hour: 0, minute: 0 }],
    ['24:00', false, { hour: 0, minute: 0 }],
    ['24:00', true, { hour: 24, minute: 0, minuteDisabled: true }],
  ])('%s (end of day %s) shows %o', (value, allowEnd, expected) => {
    expect(timeEntryState(value, allowEnd)).toMatchObject(expected);
  });

  it('offers hour 24 only for the end of the day', () => {
    expect(timeEntryState('10:00').hours.at(-1)).toBe(23);
    expect(timeEntryState('10:00', true).hours.at(-1)).toBe(24);
  });

  it.each([
    ['09:13', 10, '10:00'],
    ['09:15', 10, '10:15'],
    ['20:45', 24, '24:00'],
  ])('choosing hour on %s, %i gives %s', (value, hour, expected) => {
    expect(withHour(value, hour, true)).toBe(expected);
  });

  it('choosing a minute keeps the shown hour, 00 for an unreadable value', () => {
    expect(withMinute('09:13', 40)).toBe('09:40');
    expect(withMinute('x', 40)).toBe('00:40');
  });
});

describe('the time entry control', () => {
  function Harness({ initial, allowEnd, onChange }: { initial: string; allowEnd?: boolean; onChange: (v: string) => void }) {
    const [value, setValue] = useState(initial);
    return (
      <TimeEntry
        label="End time"
        value={value}
        allowEndOfDay={allowEnd}
        onChange={(next) => {
          setValue(next);
          onChange(next);
        }}
      />
    );
  }

  it('is a named group whose minute select leads with the original minute', async () => {
    const onChange = vi.fn();
    await render(<Harness initial="09:13" onChange={onChange} />);
    const group = container.querySelector('[role="group"]')!;
    expect(document.getElementById(group.getAttribute('aria-labelledby')!)!.textContent).toBe('End time');
    expect(optionTexts(select('Minute')).slice(0, 3)).toEqual(['13 (original minute)', '00', '05']);
    expect(select('Minute').value).toBe('13');
    expect(optionTexts(select('Hour'))).toHaveLength(24);

    await choose(select('Hour'), '10');
    expect(onChange).toHaveBeenLastCalledWith('10:00');
    expect(optionTexts(select('Minute'))[0]).toBe('00');
  });

  it('hour 24 reports 24:00 and disables the minute; leaving it enables the minute again', async () => {
    const onChange = vi.fn();
    await render(<Harness initial="20:30" allowEnd onChange={onChange} />);
    expect(optionTexts(select('Hour')).at(-1)).toBe('24');
    await choose(select('Hour'), '24');
    expect(onChange).toHaveBeenLastCalledWith('24:00');
    expect(select('Minute').disabled).toBe(true);
    await choose(select('Hour'), '22');
    expect(onChange).toHaveBeenLastCalledWith('22:00');
    expect(select('Minute').disabled).toBe(false);
    await choose(select('Minute'), '35');
    expect(onChange).toHaveBeenLastCalledWith('22:35');
  });
});

describe('the duration field', () => {
  function Harness({ onChange }: { onChange: (v: number) => void }) {
    const [value, setValue] = useState(60);
    return (
      <DurationField
        id="duration"
        value={value}
        onChange={(next) => {
          setValue(next);
          onChange(next);
        }}
      />
    );
  }

  const input = () => container.querySelector('input') as HTMLInputElement;
  const key = (init: KeyboardEventInit) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    input().dispatchEvent(event);
    return event.defaultPrevented;
  };
  async function type(text: string) {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    await act(async () => {
      setter.call(input(), text);
      input().dispatchEvent(new Event('input', { bubbles: true }));
    });
  }

  it.each([
    [{ key: 'a' }, true],
    [{ key: '-' }, true],
    [{ key: ' ' }, true],
    [{ key: '7' }, false],
    [{ key: 'Backspace' }, false],
    [{ key: 'ArrowLeft' }, false],
    [{ key: 'v', ctrlKey: true }, false],
    [{ key: 'a', metaKey: true }, false],
    [{ key: 'x', altKey: true }, false],
  ])('key %o refused: %s', async (init, refused) => {
    await render(<Harness onChange={() => {}} />);
    await act(async () => {
      expect(key(init)).toBe(refused);
    });
  });

  it('strips pasted non-digits, and an empty field stays empty and counts as 0', async () => {
    const onChange = vi.fn();
    await render(<Harness onChange={onChange} />);
    await type('1h 30m');
    expect(input().value).toBe('130');
    expect(onChange).toHaveBeenLastCalledWith(130);
    await type('');
    expect(input().value).toBe('');
    expect(onChange).toHaveBeenLastCalledWith(0);
  });
});

describe('the date entry control', () => {
  function Harness({ initial, onChange }: { initial: string; onChange: (v: string) => void }) {
    const [value, setValue] = useState(initial);
    return (
      <DateEntry
        label="Date"
        value={value}
        onChange={(next) => {
          setValue(next);
          onChange(next);
        }}
      />
    );
  }
  const segments = () =>
    [...container.querySelectorAll('[role="spinbutton"]')].map((s) => s.textContent);

  it('shows the date in segments with a picker button, and nothing for a malformed key', async () => {
    await render(<Harness initial="2026-05-07" onChange={() => {}} />);
    expect(segments()).toEqual(['5', '7', '2026']);
    expect(container.querySelector('button[aria-label="Open date picker"]')).not.toBeNull();
  });

  it.each(['2026-5-7', '2026-02-30', ''])('shows %j as empty', async (key) => {
    await render(<Harness initial={key} onChange={() => {}} />);
    expect(segments()).toEqual(['mm', 'dd', 'yyyy']);
  });

  it('clearing a segment keeps the value; choosing a day in the Monday-first month reports it and closes', async () => {
    const onChange = vi.fn();
    await render(<Harness initial="2026-05-07" onChange={onChange} />);
    const day = container.querySelectorAll<HTMLElement>('[role="spinbutton"]')[1]!;
    await act(async () => day.focus());
    await act(async () => {
      day.dispatchEvent(new KeyboardEvent('keydown', { key: 'Backspace', bubbles: true, cancelable: true }));
      day.dispatchEvent(new KeyboardEvent('keydown', { key: 'Backspace', bubbles: true, cancelable: true }));
    });
    expect(segments()).toEqual(['5', 'dd', '2026']);
    expect(onChange).not.toHaveBeenCalled();

    await act(async () => (container.querySelector('button[aria-label="Open date picker"]') as HTMLElement).click());
    const dialog = document.querySelector('[role="dialog"]')!;
    expect(dialog.querySelector('[role="heading"], h2')!.textContent).toBe('May 2026');
    expect([...dialog.querySelectorAll('th')].map((th) => th.textContent)).toEqual(['M', 'T', 'W', 'T', 'F', 'S', 'S']);
    expect(dialog.querySelector('button[aria-label="Previous month"]')).not.toBeNull();
    await act(async () => (dialog.querySelector('button[aria-label="Next month"]') as HTMLElement).click());
    expect(dialog.querySelector('h2')!.textContent).toBe('June 2026');
    const twentieth = [...dialog.querySelectorAll<HTMLElement>('[role="gridcell"] [role="button"], [role="gridcell"] span')]
      .find((cell) => cell.textContent === '20')!;
    await act(async () => twentieth.click());
    expect(onChange).toHaveBeenCalledWith('2026-06-20');
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(segments()).toEqual(['6', '20', '2026']);
  });

  describe('erasing a typed day', () => {
    const backspace = (el: HTMLElement, times: number) =>
      Array.from({ length: times }).reduce<Promise<void>>(
        (done) =>
          done.then(() =>
            act(async () => {
              el.dispatchEvent(new KeyboardEvent('keydown', { key: 'Backspace', bubbles: true, cancelable: true }));
            }),
          ),
        Promise.resolve(),
      );
    const outside = () => {
      const button = document.createElement('button');
      document.body.append(button);
      return button;
    };

    it.each([
      // presses, where focus goes next, what is reported, what the field shows after
      [1, 'outside', ['2026-05-01'], ['5', '1', '2026']],
      [1, 'year', ['2026-05-01'], ['5', '1', '2026']],
      [2, 'outside', [], ['5', '12', '2026']],
    ] as const)('%i Backspace then focus %s reports %j', async (presses, next, reported, shown) => {
      const onChange = vi.fn();
      await render(<Harness initial="2026-05-12" onChange={onChange} />);
      const spin = () => container.querySelectorAll<HTMLElement>('[role="spinbutton"]');
      await act(async () => spin()[1]!.focus());
      await backspace(spin()[1]!, presses);
      // Nothing half-typed is reported while the day is being edited.
      expect(onChange).not.toHaveBeenCalled();
      const target = next === 'outside' ? outside() : spin()[2]!;
      await act(async () => target.focus());
      expect(onChange.mock.calls.map((c) => c[0])).toEqual(reported);
      expect(segments()).toEqual(shown);
    });
  });
});
