// What the share card shows and the caption that goes with it, decided from
// the week's figures and the dialog's options. Pure, so the rules are tested
// without a canvas; drawCard only lays the model out.

import { weekdayShortLabel } from '@core/dateLabels';
import { LIFE_CATEGORIES, shareDayBars, shareHoursText, type LifeCategory, type ShareDayBar, type ShareWeekSummary } from '@core/insights';
import type { KeptTally } from '@core/lifeKept';
import type { ShareTheme } from './themes';

export type CardLanguage = 'zh-CN' | 'en';
export type WhitespaceMetric = 'hours' | 'rate';

export interface ContentOptions {
  focus: boolean;
  life: boolean;
  /** The week's life commitments kept, off unless asked for. */
  kept: boolean;
  reflection: boolean;
  name: boolean;
  brand: boolean;
}

export interface ShareOptions {
  language: CardLanguage;
  theme: ShareTheme;
  metric: WhitespaceMetric;
  reflection: string;
  content: ContentOptions;
}

export const REFLECTION_LIMIT = 120;

export function initialShareOptions(language: CardLanguage): ShareOptions {
  return {
    language,
    theme: 'calm',
    metric: 'hours',
    reflection: '',
    content: { focus: true, life: true, kept: false, reflection: true, name: false, brand: true },
  };
}

/** Texts of the `share` namespace in the card's language. */
export type ShareTexts = (key: string, values?: Record<string, unknown>) => string;

export interface CardModel {
  theme: ShareTheme;
  language: CardLanguage;
  eyebrow: string;
  rangeLabel: string;
  asOf?: string;
  name?: string;
  days: (ShareDayBar & { label: string })[];
  figures: { label: string; value: string }[];
  life?: { heading: string; chips: { category: LifeCategory; label: string; value: string }[] };
  kept?: { label: string; value: string };
  priority?: { label: string; status: string };
  reflection?: string;
  brand?: string;
}

export function lifeChips(week: ShareWeekSummary): { category: LifeCategory; minutes: number }[] {
  return LIFE_CATEGORIES.flatMap((category) => {
    const minutes = week.categories.find((c) => c.category === category)?.minutes ?? 0;
    return minutes > 0 ? [{ category, minutes }] : [];
  });
}

export function canShare(week: ShareWeekSummary, options: ShareOptions): boolean {
  return week.hasRecordedContent || (options.content.reflection && options.reflection.trim() !== '');
}

export function buildCardModel(
  week: ShareWeekSummary,
  options: ShareOptions,
  t: ShareTexts,
  profileName: string,
  kept?: KeptTally,
): CardModel {
  const { language, content } = options;
  const hours = (minutes: number) => shareHoursText(minutes, language);
  const model: CardModel = {
    theme: options.theme,
    language,
    eyebrow: t('rhythm'),
    rangeLabel: week.rangeLabel,
    days: shareDayBars(week.days).map((bar) => ({ ...bar, label: weekdayShortLabel(bar.key, language) })),
    figures: [],
  };
  if (week.cutoffDate !== undefined) {
    const weekday = weekdayShortLabel(week.cutoffDate, language);
    model.asOf = t('asOf', { weekday });
  }
  if (content.name && profileName.trim() !== '') model.name = profileName;
  if (content.focus && week.focusCount > 0) {
    model.figures.push({
      label: t('focusLabel'),
      value: t('focusValue', { hours: hours(week.focusMinutes), count: week.focusCount }),
    });
  }
  model.figures.push({
    label: t('whitespaceLabel'),
    value:
      options.metric === 'hours'
        ? t('whitespaceHoursValue', { hours: hours(week.whitespaceMinutes) })
        : t('whitespaceRateValue', { rate: week.whitespaceRate }),
  });
  const chips = lifeChips(week);
  if (content.life && chips.length > 0) {
    model.life = {
      heading: t('lifeHeading'),
      chips: chips.map(({ category, minutes }) => ({
        category,
        label: t(category),
        value: t('reservedHours', { hours: hours(minutes) }),
      })),
    };
  }
  if (content.kept && kept !== undefined && kept.planned > 0) {
    model.kept = { label: t('lifeKept.label'), value: t('lifeKept.value', { kept: kept.kept, planned: kept.planned }) };
  }
  if (week.priorityStatus !== undefined) {
    model.priority = {
      label: t('priorityLabel'),
      status: t(week.priorityStatus === 'completed' ? 'priorityCompleted' : 'priorityProgress'),
    };
  }
  const reflection = options.reflection.trim();
  if (content.reflection && reflection !== '') model.reflection = `“${reflection}”`;
  if (content.brand) model.brand = t('brand');
  return model;
}

/** The caption: reflection, the week's sentence and the signature, one blank line apart. */
export function shareCaption(week: ShareWeekSummary, options: ShareOptions, t: ShareTexts): string {
  const { language, content } = options;
  const whitespaceHours = shareHoursText(week.whitespaceMinutes, language);
  const pieces = [
    content.reflection ? options.reflection.trim() : '',
    content.focus && week.focusCount > 0
      ? t('caption', { focusHours: shareHoursText(week.focusMinutes, language), whitespaceHours })
      : t('captionNoFocus', { whitespaceHours }),
    content.brand ? t('brand') : '',
  ];
  return pieces.filter((piece) => piece !== '').join('\n\n');
}

/** "wendmoor-week-2026-03-02.png" */
export function shareFileName(week: ShareWeekSummary): string {
  return `wendmoor-week-${week.start}.png`;
}
