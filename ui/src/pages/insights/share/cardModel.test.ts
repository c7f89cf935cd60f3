import { describe, expect, it } from 'vitest';
import i18next from 'i18next';
import { resources } from '../../../../locales';
import type { ShareWeekSummary } from '@core/insights';
import { computeLifeKept } from '@core/lifeKept';
import type { CalendarEvent } from '@core/records';
import { buildCardModel, canShare, initialShareOptions, shareCaption, shareFileName, type ShareOptions, type ShareTexts } from './cardModel';
import { wrapText } from './lineBreaking';

const i18n = i18next.createInstance();
void i18n.init({ resources: structuredClone(resources), lng: 'en', initAsync: false, interpolation: { escapeValue: false } });
const textsOf = (language: 'en' | 'zh-CN') => i18n.getFixedT(language, 'share') as unknown as ShareTexts;
const en = textsOf('en');

const days = (minutes: [number, number][]) =>
  minutes.map(([focusMinutes, lifeMinutes], i) => ({ key: `2026-03-0${2 + i}`, focusMinutes, lifeMinutes }));

function week(fields: Partial<ShareWeekSummary> = {}): ShareWeekSummary {
  return {
    start: '2026-03-02',
    end: '2026-03-08',
    rangeLabel: 'Mar 2 — Mar 8',
    isCurrentWeek: false,
    focusMinutes: 210,
    focusCount: 3,
    whitespaceMinutes: 4521,
    whitespaceRate: 87,
    categories: [
      { category: 'rest', minutes: 45 },
      { category: 'health', minutes: 0 },
      { category: 'life', minutes: 120 },
    ],
    days: days([[120, 0], [90, 45], [0, 0], [0, 120], [0, 0], [0, 0], [0, 0]]),
    hasRecordedContent: true,
    ...fields,
  };
}

const options = (change: Partial<ShareOptions> = {}, content: Partial<ShareOptions['content']> = {}): ShareOptions => {
  const base = initialShareOptions('en');
  return { ...base, ...change, content: { ...base.content, ...content } };
};

const EMPTY = week({ focusMinutes: 0, focusCount: 0, categories: [], days: days(Array(7).fill([0, 0])), hasRecordedContent: false });

describe('share card model', () => {
  it('starts with the calm theme, open hours and the focus, life, reflection and brand blocks', () => {
    expect(initialShareOptions('zh-CN')).toEqual({
      language: 'zh-CN',
      theme: 'calm',
      metric: 'hours',
      reflection: '',
      content: { focus: true, life: true, kept: false, reflection: true, name: false, brand: true },
    });
  });

  it('prints the figures, chips in rest-health-life order without empty ones, and the trimmed reflection in quotes', () => {
    const model = buildCardModel(week({ priorityStatus: 'completed' }), options({ reflection: '  slow mornings ' }), en, 'Robin');
    expect(model.figures).toEqual([
      { label: 'Completed focus', value: '3.5h · 3 sessions' },
      { label: "This week's open time", value: '75.4h' },
    ]);
    expect(model.life?.chips.map((c) => [c.label, c.value])).toEqual([
      ['Rest', '0.8h'],
      ['Life', '2h'],
    ]);
    expect(model.priority).toEqual({ label: 'Weekly priority', status: 'Completed' });
    expect(model.reflection).toBe('“slow mornings”');
    expect(model.brand).toBe('Wendmoor · Lumeway');
    expect(model.name).toBeUndefined();
    expect(model.asOf).toBeUndefined();
    expect(model.days.map((d) => d.label)).toEqual(['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']);
  });

  it.each([
    ['focus off', options({}, { focus: false }), week(), ["This week's open time"]],
    ['no focus records', options(), week({ focusCount: 0, focusMinutes: 0 }), ["This week's open time"]],
    ['rate', options({ metric: 'rate' }), week(), ['Completed focus', "This week's open time"]],
  ])('figures with %s', (_, opts, summary, labels) => {
    const model = buildCardModel(summary, opts, en, '');
    expect(model.figures.map((f) => f.label)).toEqual(labels);
    if (opts.metric === 'rate') expect(model.figures[1]!.value).toBe('87%');
  });

  it('shows the name only when asked and not empty, the As of line only in the current week, and hides switched-off blocks', () => {
    expect(buildCardModel(week(), options({}, { name: true }), en, 'Robin').name).toBe('Robin');
    expect(buildCardModel(week(), options({}, { name: true }), en, '  ').name).toBeUndefined();
    const current = buildCardModel(week({ isCurrentWeek: true, cutoffDate: '2026-03-04' }), options(), en, '');
    expect(current.asOf).toBe('As of Wed');
    const bare = buildCardModel(week({ priorityStatus: 'progress' }), options({ reflection: 'x' }, { life: false, reflection: false, brand: false }), en, '');
    expect(bare.life).toBeUndefined();
    expect(bare.reflection).toBeUndefined();
    expect(bare.brand).toBeUndefined();
    expect(bare.priority?.status).toBe('In progress');
  });

  it('uses the card language for texts and numbers', () => {
    const model = buildCardModel(week({ focusMinutes: 75 }), options({ language: 'zh-CN' }), textsOf('zh-CN'), '');
    expect(model.eyebrow).toBe(resources['zh-CN'].share.rhythm);
    expect(model.days[0]!.label).toBe('周一');
    expect(model.figures[0]!.value).toContain('1.3');
  });
});

describe('kept count on the card', () => {
  const tally = { planned: 5, marked: 4, kept: 3 };
  it.each([
    ['off by default', options(), tally, 'en' as const, undefined],
    ['on', options({}, { kept: true }), tally, 'en' as const, { label: 'Life commitments kept', value: '3 of 5' }],
    ['on in Chinese', options({ language: 'zh-CN' }, { kept: true }), tally, 'zh-CN' as const, { label: '守住的生活安排', value: '3 / 5' }],
    ['on, nothing kept yet', options({}, { kept: true }), { planned: 2, marked: 0, kept: 0 }, 'en' as const, { label: 'Life commitments kept', value: '0 of 2' }],
    ['on, no life commitment has ended', options({}, { kept: true }), { planned: 0, marked: 0, kept: 0 }, 'en' as const, undefined],
    ['on, no tally given', options({}, { kept: true }), undefined, 'en' as const, undefined],
  ])('%s', (_, opts, kept, language, expected) => {
    const model = buildCardModel(week(), opts, textsOf(language), '', kept);
    expect(model.kept).toEqual(expected);
  });

  it('counts the week as the life kept figure does: ended life commitments only, kept among them', () => {
    const event = (fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id' | 'date'>): CalendarEvent => ({
      start: '07:00', duration: 30, title: fields.id, type: 'life', note: '', ...fields,
    });
    // Monday 11 May 2026, "now" Wednesday 13 May 09:30: breakfasts Mon–Wed have
    // ended, the evening walk only on Mon and Tue; focus never counts.
    const events = [
      event({ id: 'breakfast', date: '2026-05-01', recurrence: { frequency: 'daily' } }),
      event({ id: 'walk', date: '2026-05-11', start: '18:00', type: 'rest', recurrence: { frequency: 'daily' } }),
      event({ id: 'work', date: '2026-05-12', type: 'focus' }),
    ];
    const outcomes = [
      { eventId: 'breakfast', date: '2026-05-11', outcome: 'kept' as const },
      { eventId: 'breakfast', date: '2026-05-12', outcome: 'missed' as const },
      { eventId: 'walk', date: '2026-05-12', outcome: 'kept' as const },
      // A mark of last week is not this week's.
      { eventId: 'breakfast', date: '2026-05-08', outcome: 'kept' as const },
    ];
    const tally = computeLifeKept(events, outcomes, new Date(2026, 4, 13, 12), 1, new Date(2026, 4, 13, 9, 30).getTime());
    const model = buildCardModel(week(), options({}, { kept: true }), en, '', tally);
    expect(model.kept?.value).toBe('2 of 5');
  });
});

describe('can share', () => {
  it.each([
    ['recorded content', week(), options(), true],
    ['an empty week', EMPTY, options(), false],
    ['an empty week with a reflection', EMPTY, options({ reflection: 'rested' }), true],
    ['an empty week with only spaces', EMPTY, options({ reflection: '   ' }), false],
    ['an empty week with the reflection switched off', EMPTY, options({ reflection: 'rested' }, { reflection: false }), false],
    ['only a priority', { ...EMPTY, hasRecordedContent: true, priorityStatus: 'progress' as const }, options(), true],
  ])('%s', (_, summary, opts, expected) => {
    expect(canShare(summary, opts)).toBe(expected);
  });
});

describe('caption', () => {
  it.each([
    [
      'everything',
      week(),
      options({ reflection: ' A quiet week ' }),
      'A quiet week\n\nThis week, I completed 3.5h of focus and kept 75.4h of open time for life.\n\nWendmoor · Lumeway',
    ],
    ['no focus records', week({ focusCount: 0, focusMinutes: 0 }), options({}, { brand: false }), 'This week, I kept 75.4h of open time for life.'],
    ['focus switched off', week(), options({}, { focus: false, brand: false }), 'This week, I kept 75.4h of open time for life.'],
    ['the rate metric still says hours', week(), options({ metric: 'rate' }, { brand: false }), 'This week, I completed 3.5h of focus and kept 75.4h of open time for life.'],
    ['reflection switched off', week(), options({ reflection: 'hidden' }, { reflection: false, brand: false }), 'This week, I completed 3.5h of focus and kept 75.4h of open time for life.'],
  ])('%s', (_, summary, opts, expected) => {
    expect(shareCaption(summary, opts, en)).toBe(expected);
  });

  it('names the file after the Monday', () => {
    expect(shareFileName(week())).toBe('wendmoor-week-2026-03-02.png');
  });
});

describe('reflection wrapping', () => {
  const measure = (text: string) => [...text].length * 10;
  it.each([
    ['breaks at spaces', 'one two three four', 50, ['one', 'two', 'three', 'four']],
    ['keeps words that fit together', 'ab cd ef', 50, ['ab cd', 'ef']],
    ['breaks between characters without spaces', '今天很安静也很好', 30, ['今天很', '安静也', '很好']],
    ['cuts a word longer than a line', 'abcdefgh', 30, ['abc', 'def', 'gh']],
  ])('%s', (_, text, width, lines) => {
    expect(wrapText(measure, text, width)).toEqual(lines);
  });
});
