import { describe, expect, it } from 'vitest';
import { namespaces, resources } from './index';
import { fixedT } from '../src/i18n/localization';
import { recordCounts } from '../src/controllers/settings';

type Table = Record<string, unknown>;

function leaves(table: Table, prefix = ''): [string, string][] {
  return Object.entries(table).flatMap(([key, value]) =>
    typeof value === 'string' ? [[prefix + key, value] as [string, string]] : leaves(value as Table, `${prefix}${key}.`),
  );
}

const english = namespaces.flatMap((ns) => leaves(resources.en[ns]).map(([key, text]) => [`${ns}:${key}`, text] as const));

// Texts where "Wendmoor" names the product itself; everywhere else the idea is "open time".
const productNamed = new Set([
  'common:appName',
  'calendar:loadingSchedule',
  'guides:welcomeKicker',
  'guides:inviteCopy',
  'guides:title',
  'settings:invalidBackupError',
  'settings:storageReasonInvalid',
  'settings:storageReasonNewer',
  'share:brand',
]);

describe('English copy', () => {
  it('names the product only where the product is meant, always capitalised', () => {
    for (const [key, text] of english) {
      if (!/wendmoor/i.test(text)) continue;
      expect(productNamed.has(key), `${key}: “${text}”`).toBe(true);
      expect(text.match(/wendmoor/gi)?.every((word) => word === 'Wendmoor'), key).toBe(true);
    }
  });

  it.each([
    ['calendar', 'principle', 'Let focus flow gently through the open time of your life.'],
    ['calendar', 'tip', 'Tip: open time is not wasted. It is room to choose.'],
    ['guides', 'steps.whitespaceInsight.title', 'Open time is not wasted'],
    ['share', 'whitespaceMetric', 'Open-time metric'],
    ['share', 'whitespaceLabel', "This week's open time"],
    ['share', 'captionNoFocus', 'This week, I kept {{whitespaceHours}}h of open time for life.'],
    ['settings', 'content', 'Name'],
  ] as const)('%s:%s reads as plain English', (ns, key, expected) => {
    const text = leaves(resources.en[ns]).find(([k]) => k === key)?.[1];
    expect(text).toBe(expected);
  });

  it.each([
    ['insights', 'completedRecords', { count: 1 }, '1 completed record'],
    ['insights', 'completedRecords', { count: 0 }, '0 completed records'],
    ['insights', 'focusTooltip', { minutes: 25, count: 1 }, '25 minutes · 1 focus session'],
    ['insights', 'reflectionHasFocus', { count: 1 }, 'You have completed 1 focus session. Keep protecting rest — consistency matters more than sprinting.'],
    ['insights', 'categoryCount', { count: 1 }, '1 life commitment'],
    ['insights', 'durationMinutes', { count: 1 }, '1 minute'],
    ['share', 'focusValue', { hours: '0', count: 1 }, '0h · 1 session'],
    ['share', 'focusValue', { hours: '2', count: 3 }, '2h · 3 sessions'],
    ['calendar', 'eventsCount', { count: 1 }, '1 event'],
    ['common', 'hours', { count: 1 }, '1 hour'],
  ] as const)('%s:%s with %o reads “%s”', (ns, key, values, expected) => {
    expect(fixedT('en', ns)(key, values)).toBe(expected);
  });

  it('counts each kind of record in the restore, folder and delete questions with its own plural', () => {
    const en = fixedT('en', 'settings');
    const zh = fixedT('zh-CN', 'settings');
    const one = { events: 1, projects: 0, priorities: 0 };
    expect(en('restoreConfirm', { date: 'today', ...recordCounts(en, one) })).toContain(
      'with 1 event, 0 projects, and 0 priorities?',
    );
    expect(en('deleteDataConfirm', recordCounts(en, { events: 2, projects: 1, priorities: 1 }))).toContain(
      'delete 2 events, 1 project, 1 priority, and app safety backups?',
    );
    expect(en('existingDataConfirm', recordCounts(en, one))).toContain('contains 1 event, 0 projects, and 0 priorities.');
    expect(zh('restoreConfirm', { date: '今天', ...recordCounts(zh, one) })).toContain('其中有 1 个日程、0 个项目和 0 个重点。');
  });
});
