import { describe, expect, it } from 'vitest';
import { fitText, wrapText } from './lineBreaking';
import { layoutReflection } from './drawCard';
import type { CardModel } from './cardModel';

// One unit per character at size 1: wide (CJK) characters an em, others half of one.
const wide = /[\u2e80-\u9fff\uff00-\uffef\u3000-\u303f“”]/u;
const widthAt = (text: string, size: number) => [...text].reduce((sum, c) => sum + (wide.test(c) ? size : size / 2), 0);
const measure10 = (text: string) => [...text].length * 10;

const NO_START = [...'，。、；：？！）」』”'];
const NO_END = [...'（「『“'];

const ENGLISH_120 =
  'I kept Sunday mornings free, walked by the river twice, and said no to one meeting that could have been an email. Gently';
const CHINESE_120 =
  '这一周我把周日上午留给了自己，沿着河边走了两次，拒绝了一个本可以用邮件解决的会议。晚上读了「小王子」，早早睡下；周三和朋友吃了顿慢慢的午饭，聊到很晚。下周也想这样：先留出生活，再安排工作，不急，也不慌。愿每天都有一段安静的时间留给我和家人！';

describe('reflection line breaking', () => {
  it.each([
    ['breaks at spaces', 'one two three four', 50, ['one', 'two', 'three', 'four']],
    ['keeps words that fit together', 'ab cd ef', 50, ['ab cd', 'ef']],
    ['breaks between characters without spaces', '今天很安静也很好', 30, ['今天很', '安静也', '很好']],
    ['cuts a word longer than a line', 'abcdefgh', 30, ['abc', 'def', 'gh']],
    ['keeps a comma off the start of a line', '今天很好，明天也好。', 30, ['今天很', '好，明', '天也', '好。']],
    ['keeps a book title’s brackets with their words', '我读了「小王子」很好', 40, ['我读了', '「小王', '子」很好']],
    ['keeps the card’s quotes with the text', '“一二三”', 20, ['“一', '二', '三”']],
    ['keeps a dash off the start of an English line', 'rest — consistency', 110, ['rest —', 'consistency']],
    ['breaks between Chinese and Latin words', '今天读了 React 文档', 60, ['今天读了', 'React', '文档']],
  ])('%s', (_, text, width, lines) => {
    expect(wrapText(measure10, text, width)).toEqual(lines);
  });

  it.each([
    ['English', ENGLISH_120],
    ['Chinese', CHINESE_120],
  ])('wraps a 120-character %s reflection without losing a character or breaking the punctuation rules', (_, text) => {
    expect([...text].length).toBe(120);
    for (const width of [120, 200, 310, 450]) {
      const lines = wrapText((t) => widthAt(t, 18), `“${text}”`, width);
      expect(lines.join('').replace(/\s/g, ''), `width ${width}`).toBe(`“${text}”`.replace(/\s/g, ''));
      for (const line of lines) {
        expect(widthAt(line, 18), line).toBeLessThanOrEqual(width);
        expect(NO_START.includes([...line][0]!), `starts: ${line}`).toBe(false);
        expect(NO_END.includes([...line].at(-1)!), `ends: ${line}`).toBe(false);
      }
    }
  });
});

describe('fitting the reflection', () => {
  const sizes = [18, 16, 14];

  it.each([
    ['keeps the largest size when it fits', 450, 200, 18, false],
    ['steps down a size before cutting', 450, 80, 16, false],
    ['steps down to the smallest size', 300, 90, 14, false],
    ['cuts with an ellipsis only when the smallest size does not fit', 300, 60, 14, true],
  ])('%s', (_, width, height, size, cut) => {
    const fitted = fitText(widthAt, ENGLISH_120, width, height, sizes, 1.55);
    expect({ size: fitted.size, cut: fitted.cut }).toEqual({ size, cut });
    expect(fitted.lines.length * fitted.lineHeight).toBeLessThanOrEqual(Math.max(height, fitted.lineHeight));
    if (cut) expect(fitted.lines.at(-1)!.endsWith('…')).toBe(true);
    else expect(fitted.lines.join(' ')).toBe(ENGLISH_120);
  });

  // The fullest card: life chips and the weekly priority above the reflection.
  const fullCard = { life: { heading: '', chips: [] }, priority: { label: '', status: '' } } as unknown as CardModel;
  const canvas = {
    font: '',
    measureText(text: string) {
      return { width: widthAt(text, Number(/(\d+)px/.exec(canvas.font)![1])) };
    },
  } as unknown as CanvasRenderingContext2D;

  it.each([
    ['English', ENGLISH_120],
    ['Chinese', CHINESE_120],
  ])('shows the whole 120-character %s reflection on the fullest card', (_, text) => {
    const fitted = layoutReflection(canvas, fullCard, `“${text}”`);
    expect(fitted.cut).toBe(false);
    expect(fitted.lines.join('').replace(/\s/g, '')).toBe(`“${text}”`.replace(/\s/g, ''));
  });
});
