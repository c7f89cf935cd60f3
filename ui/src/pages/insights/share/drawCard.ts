// The share card drawn with Canvas 2D: the preview and the exported picture
// are both this one function, so what the user sees is what is saved. Units
// are the card's 540 × 675; `scale` maps them to canvas pixels.

import type { CardModel } from './cardModel';
import { fitText } from './lineBreaking';
import { LIFE_DOT, THEMES, type ThemeColours } from './themes';

export const CARD_WIDTH = 540;
export const CARD_HEIGHT = 675;
export const EXPORT_SCALE = 2;

const TOP = 43;
const SIDE = 45;
const BOTTOM = 56;
const INNER = CARD_WIDTH - 2 * SIDE;

const BODY = '"Noto Sans SC", sans-serif';
const DISPLAY = '"Playfair Display", "Noto Sans SC", serif';
const FIGURES = '"DM Mono", "Noto Sans SC", monospace';

const FONT = {
  eyebrow: `600 9.5px ${BODY}`,
  range: `600 28px ${DISPLAY}`,
  small: `400 11px ${BODY}`,
  name: `600 12px ${BODY}`,
  day: `400 10.5px ${BODY}`,
  figureLabel: `400 11px ${BODY}`,
  figure: `400 20px ${FIGURES}`,
  chip: `400 12px ${BODY}`,
  chipValue: `400 12px ${FIGURES}`,
  keptValue: `400 13px ${FIGURES}`,
  priorityStatus: `600 12px ${BODY}`,
  brand: `600 8.5px ${BODY}`,
} as const;

// The reflection keeps all its words: it wraps over the free space above the
// bottom margin and steps down in size before anything is cut.
const REFLECTION_SIZES = [18, 16, 14] as const;
const REFLECTION_LEADING = 1.55;
const reflectionFont = (size: number) => `600 ${size}px ${DISPLAY}`;

export interface CardAssets {
  picture: CanvasImageSource;
  logo: CanvasImageSource;
}

const smallCaps = (model: CardModel, text: string) => (model.language === 'en' ? text.toUpperCase() : text);

/** Every string the card draws with the font it is drawn in, for loading the glyphs first. */
export function cardFontRequests(model: CardModel): [font: string, text: string][] {
  const requests: [string, string][] = [
    [FONT.eyebrow, smallCaps(model, model.eyebrow)],
    [FONT.range, model.rangeLabel],
    [FONT.day, model.days.map((d) => d.label).join('')],
  ];
  if (model.asOf) requests.push([FONT.small, model.asOf]);
  if (model.name) requests.push([FONT.name, `${model.name}…`]);
  for (const figure of model.figures) requests.push([FONT.figureLabel, figure.label], [FONT.figure, figure.value]);
  if (model.life) {
    requests.push([FONT.figureLabel, model.life.heading]);
    for (const chip of model.life.chips) requests.push([FONT.chip, chip.label], [FONT.chipValue, chip.value]);
  }
  if (model.kept) requests.push([FONT.figureLabel, model.kept.label], [FONT.keptValue, model.kept.value]);
  if (model.priority) requests.push([FONT.figureLabel, model.priority.label], [FONT.priorityStatus, model.priority.status]);
  if (model.reflection) for (const size of REFLECTION_SIZES) requests.push([reflectionFont(size), `${model.reflection}…`]);
  if (model.brand) requests.push([FONT.brand, smallCaps(model, model.brand)]);
  return requests;
}

function roundedRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number) {
  const radius = Math.min(r, w / 2, h / 2);
  ctx.beginPath();
  ctx.moveTo(x + radius, y);
  ctx.arcTo(x + w, y, x + w, y + h, radius);
  ctx.arcTo(x + w, y + h, x, y + h, radius);
  ctx.arcTo(x, y + h, x, y, radius);
  ctx.arcTo(x, y, x + w, y, radius);
  ctx.closePath();
}

// Letter spacing drawn glyph by glyph: the canvas property for it is not in
// every engine, and the picture must be the same in all of them.
function spacedText(ctx: CanvasRenderingContext2D, text: string, x: number, y: number, spacing: number, align: 'left' | 'right') {
  const chars = [...text];
  const width = chars.reduce((sum, c) => sum + ctx.measureText(c).width, 0) + spacing * Math.max(0, chars.length - 1);
  let cursor = align === 'left' ? x : x - width;
  ctx.textAlign = 'left';
  for (const c of chars) {
    ctx.fillText(c, cursor, y);
    cursor += ctx.measureText(c).width + spacing;
  }
  return width;
}

function ellipsize(ctx: CanvasRenderingContext2D, text: string, maxWidth: number): string {
  if (ctx.measureText(text).width <= maxWidth) return text;
  const chars = [...text];
  while (chars.length > 0 && ctx.measureText(`${chars.join('')}…`).width > maxWidth) chars.pop();
  return `${chars.join('').trimEnd()}…`;
}

function drawBackground(ctx: CanvasRenderingContext2D, theme: ThemeColours, assets: CardAssets) {
  ctx.fillStyle = theme.background;
  ctx.fillRect(0, 0, CARD_WIDTH, CARD_HEIGHT);
  // The pictures have the card's own proportions, so "cover" is the whole card.
  ctx.drawImage(assets.picture, 0, 0, CARD_WIDTH, CARD_HEIGHT);
  const veil = ctx.createLinearGradient(0, 0, 0, CARD_HEIGHT);
  veil.addColorStop(0, theme.veilEdge);
  veil.addColorStop(0.25, theme.veilMiddle);
  veil.addColorStop(0.72, theme.veilMiddle);
  veil.addColorStop(1, theme.veilEdge);
  ctx.fillStyle = veil;
  ctx.fillRect(0, 0, CARD_WIDTH, CARD_HEIGHT);
}

function drawHeader(ctx: CanvasRenderingContext2D, model: CardModel, theme: ThemeColours) {
  ctx.fillStyle = theme.accent;
  ctx.font = FONT.eyebrow;
  spacedText(ctx, smallCaps(model, model.eyebrow), SIDE, TOP + 9, 1.6, 'left');
  ctx.fillStyle = theme.ink;
  ctx.font = FONT.range;
  ctx.textAlign = 'left';
  ctx.fillText(model.rangeLabel, SIDE, TOP + 45);
  if (model.asOf) {
    ctx.fillStyle = theme.muted;
    ctx.font = FONT.small;
    ctx.fillText(model.asOf, SIDE, TOP + 66);
  }
  if (model.name) {
    ctx.fillStyle = theme.ink;
    ctx.font = FONT.name;
    ctx.textAlign = 'right';
    ctx.fillText(ellipsize(ctx, model.name, 150), CARD_WIDTH - SIDE, TOP + 10);
  }
}

const RHYTHM_TOP = 132;
const TRACK_HEIGHT = 136;
const RHYTHM_BOTTOM = RHYTHM_TOP + 175;

function drawRhythm(ctx: CanvasRenderingContext2D, model: CardModel, theme: ThemeColours) {
  const column = INNER / 7;
  const trackWidth = 24;
  model.days.forEach((day, index) => {
    const x = SIDE + column * index + (column - trackWidth) / 2;
    ctx.save();
    roundedRect(ctx, x, RHYTHM_TOP, trackWidth, TRACK_HEIGHT, trackWidth / 2);
    ctx.fillStyle = theme.track;
    ctx.fill();
    ctx.clip();
    const life = (day.lifePercent / 100) * TRACK_HEIGHT;
    const focus = (day.focusPercent / 100) * TRACK_HEIGHT;
    const bottom = RHYTHM_TOP + TRACK_HEIGHT;
    // The focus bar reaches a little into the life bar below it, which is
    // then drawn over the overlap: the stack reads as one rounded bar, its
    // bottom rounded by the track's clip.
    if (focus > 0) {
      ctx.fillStyle = theme.accent;
      roundedRect(ctx, x, bottom - life - focus, trackWidth, focus + (life > 0 ? 6 : trackWidth), 6);
      ctx.fill();
    }
    if (life > 0) {
      ctx.fillStyle = theme.lifeBar;
      if (focus > 0) ctx.fillRect(x, bottom - life, trackWidth, life);
      else {
        roundedRect(ctx, x, bottom - life, trackWidth, life + trackWidth, 6);
        ctx.fill();
      }
    }
    ctx.restore();
    ctx.fillStyle = theme.muted;
    ctx.font = FONT.day;
    ctx.textAlign = 'center';
    ctx.fillText(day.label, x + trackWidth / 2, RHYTHM_TOP + TRACK_HEIGHT + 22);
  });
  ctx.fillStyle = theme.lines;
  ctx.fillRect(SIDE, RHYTHM_BOTTOM, INNER, 1);
}

const FIGURES_TOP = RHYTHM_BOTTOM + 26;

function drawFigures(ctx: CanvasRenderingContext2D, model: CardModel, theme: ThemeColours) {
  model.figures.forEach((figure, index) => {
    const x = SIDE + (INNER / 2) * index;
    ctx.textAlign = 'left';
    ctx.fillStyle = theme.muted;
    ctx.font = FONT.figureLabel;
    ctx.fillText(figure.label, x, FIGURES_TOP + 10);
    ctx.fillStyle = theme.ink;
    ctx.font = FONT.figure;
    ctx.fillText(ellipsize(ctx, figure.value, INNER / 2 - 12), x, FIGURES_TOP + 42);
  });
}

const LIFE_TOP = FIGURES_TOP + 74;

function drawLife(ctx: CanvasRenderingContext2D, model: CardModel, theme: ThemeColours) {
  if (!model.life) return;
  ctx.textAlign = 'left';
  ctx.fillStyle = theme.muted;
  ctx.font = FONT.figureLabel;
  ctx.fillText(model.life.heading, SIDE, LIFE_TOP + 10);
  let x = SIDE;
  const y = LIFE_TOP + 22;
  const height = 30;
  for (const chip of model.life.chips) {
    ctx.font = FONT.chip;
    const labelWidth = ctx.measureText(chip.label).width;
    ctx.font = FONT.chipValue;
    const valueWidth = ctx.measureText(chip.value).width;
    const width = 12 + 8 + 7 + labelWidth + 8 + valueWidth + 13;
    roundedRect(ctx, x, y, width, height, height / 2);
    ctx.fillStyle = theme.chip;
    ctx.fill();
    ctx.strokeStyle = theme.lines;
    ctx.lineWidth = 1;
    roundedRect(ctx, x + 0.5, y + 0.5, width - 1, height - 1, (height - 1) / 2);
    ctx.stroke();
    ctx.fillStyle = chip.category === 'rest' ? theme.restDot : chip.category === 'health' ? theme.accent : LIFE_DOT;
    ctx.beginPath();
    ctx.arc(x + 16, y + height / 2, 4, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillStyle = theme.ink;
    ctx.font = FONT.chip;
    ctx.fillText(chip.label, x + 27, y + 19.5);
    ctx.fillStyle = theme.muted;
    ctx.font = FONT.chipValue;
    ctx.fillText(chip.value, x + 27 + labelWidth + 8, y + 19.5);
    x += width + 8;
  }
}

// The kept count shares the life heading's row, at its right end, so turning
// it on takes nothing from the reflection; without chips it opens that row.
function drawKept(ctx: CanvasRenderingContext2D, model: CardModel, theme: ThemeColours) {
  if (!model.kept) return;
  const baseline = LIFE_TOP + 10;
  ctx.textAlign = 'left';
  ctx.font = FONT.figureLabel;
  const labelWidth = ctx.measureText(model.kept.label).width;
  ctx.font = FONT.keptValue;
  const valueWidth = ctx.measureText(model.kept.value).width;
  const x = model.life ? CARD_WIDTH - SIDE - labelWidth - 8 - valueWidth : SIDE;
  ctx.fillStyle = theme.muted;
  ctx.font = FONT.figureLabel;
  ctx.fillText(model.kept.label, x, baseline);
  ctx.fillStyle = theme.ink;
  ctx.font = FONT.keptValue;
  ctx.fillText(model.kept.value, x + labelWidth + 8, baseline);
}

function drawCheck(ctx: CanvasRenderingContext2D, cx: number, cy: number, colour: string) {
  ctx.strokeStyle = colour;
  ctx.lineWidth = 1.6;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  ctx.beginPath();
  ctx.arc(cx, cy, 6.5, 0, Math.PI * 2);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(cx - 3, cy + 0.2);
  ctx.lineTo(cx - 0.8, cy + 2.4);
  ctx.lineTo(cx + 3.2, cy - 2.2);
  ctx.stroke();
}

const PRIORITY_BLOCK = 30 + 14;

/** The top of the space left for the reflection: below the life chips, the kept count, or the figures. */
function reflectionTop(model: CardModel): number {
  if (model.life) return LIFE_TOP + 22 + 30 + 18;
  return model.kept ? LIFE_TOP + 28 : FIGURES_TOP + 62;
}

export function layoutReflection(ctx: CanvasRenderingContext2D, model: CardModel, text: string) {
  const bottom = CARD_HEIGHT - BOTTOM - (model.priority ? PRIORITY_BLOCK : 0);
  const measure = (t: string, size: number) => {
    ctx.font = reflectionFont(size);
    return ctx.measureText(t).width;
  };
  return fitText(measure, text, INNER, bottom - reflectionTop(model), REFLECTION_SIZES, REFLECTION_LEADING);
}

function drawClosing(ctx: CanvasRenderingContext2D, model: CardModel, theme: ThemeColours) {
  let bottom = CARD_HEIGHT - BOTTOM;
  if (model.reflection) {
    const fitted = layoutReflection(ctx, model, model.reflection);
    ctx.font = reflectionFont(fitted.size);
    ctx.fillStyle = theme.ink;
    ctx.textAlign = 'left';
    const top = bottom - fitted.lines.length * fitted.lineHeight;
    // Baseline about a third of the leading above the line's bottom, as CSS would place it.
    const descent = fitted.lineHeight - fitted.size * 1.1;
    fitted.lines.forEach((line, i) => ctx.fillText(line, SIDE, top + (i + 1) * fitted.lineHeight - descent));
    bottom = top - 14;
  }
  if (model.priority) {
    const height = 30;
    const y = bottom - height;
    ctx.font = FONT.figureLabel;
    const labelWidth = ctx.measureText(model.priority.label).width;
    ctx.font = FONT.priorityStatus;
    const statusWidth = ctx.measureText(model.priority.status).width;
    const width = 12 + 14 + 8 + labelWidth + 10 + statusWidth + 14;
    roundedRect(ctx, SIDE, y, width, height, height / 2);
    ctx.fillStyle = theme.priority;
    ctx.fill();
    drawCheck(ctx, SIDE + 19, y + height / 2, theme.accent);
    ctx.textAlign = 'left';
    ctx.fillStyle = theme.muted;
    ctx.font = FONT.figureLabel;
    ctx.fillText(model.priority.label, SIDE + 34, y + 19.5);
    ctx.fillStyle = theme.ink;
    ctx.font = FONT.priorityStatus;
    ctx.fillText(model.priority.status, SIDE + 34 + labelWidth + 10, y + 19.5);
  }
}

function drawSignature(ctx: CanvasRenderingContext2D, model: CardModel, theme: ThemeColours, assets: CardAssets) {
  if (!model.brand) return;
  ctx.save();
  ctx.globalAlpha = 0.55;
  ctx.fillStyle = theme.ink;
  ctx.font = FONT.brand;
  const baseline = CARD_HEIGHT - 19;
  const width = spacedText(ctx, smallCaps(model, model.brand), CARD_WIDTH - 24, baseline, 1.2, 'right');
  ctx.drawImage(assets.logo, CARD_WIDTH - 24 - width - 6 - 13, baseline - 10.5, 13, 13);
  ctx.restore();
}

/** Draws the whole card; the context's size is the card's times `scale`. */
export function drawShareCard(ctx: CanvasRenderingContext2D, model: CardModel, assets: CardAssets, scale: number) {
  const theme = THEMES[model.theme];
  ctx.save();
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.textBaseline = 'alphabetic';
  drawBackground(ctx, theme, assets);
  drawHeader(ctx, model, theme);
  drawRhythm(ctx, model, theme);
  drawFigures(ctx, model, theme);
  drawLife(ctx, model, theme);
  drawKept(ctx, model, theme);
  drawClosing(ctx, model, theme);
  drawSignature(ctx, model, theme, assets);
  ctx.restore();
}
