// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { MergeDecision } from '@core/merge';
import { applyLanguage } from '../../i18n';
import { cleanUpScreens, renderFrame, startInEnglish } from '../../frame/testFrame';

const book = { id: 'book', name: 'Book', description: '', color: '#4f7d6b', archived: false, createdAt: '2026-03-01T09:00:00.000Z' };
const walk = { id: 'walk', date: '2026-03-04', start: '10:00', duration: 60, title: 'Walk', type: 'health', note: '' } as const;
const decision = (collection: MergeDecision['collection'], field: string): MergeDecision => ({
  collection,
  key: { events: 'walk', projects: 'book', priorities: '2026-03-02', document: '' }[collection],
  field,
  kept: 'mine',
  other: 'theirs',
});

beforeAll(startInEnglish);
afterEach(cleanUpScreens);

describe('changes to review', () => {
  it.each([
    ['en', decision('events', 'title'), 'Walk · Name'],
    ['en', decision('events', 'start'), 'Walk · Start time'],
    ['en', decision('events', 'recurrence.interval'), 'Walk · Repeat'],
    ['en', decision('projects', 'description'), 'Book · One-sentence goal'],
    ['en', decision('priorities', 'title'), '2026-03-02 · title'],
    ['en', decision('document', 'profileName'), 'profileName'],
    ['en', decision('events', 'projectId'), 'Walk · projectId'],
    ['zh-CN', decision('events', 'title'), 'Walk · 名称'],
  ] as const)('names the field in the interface language (%s, %j)', async (language, item, title) => {
    const frame = await renderFrame({ events: [walk], projects: [book] });
    await act(async () => void (await applyLanguage(language)));
    await act(async () => {
      frame.storage.set({ mergeDecisions: [item] });
      frame.controllers.navigation.navigate('settings');
      frame.controllers.navigation.setSettingsPage('data');
    });
    expect(frame.$('[data-testid="merge-decision"] .settings-row-title')!.textContent).toBe(title);
  });
});
