import { describe, expect, it } from 'vitest';
import { activeProjects, archivedProjects, projectDrawColor, projectFocus, projectMarkBackground, projectPalette, projectStats } from './projects';
import type { CalendarEvent, Project } from './records';
import { expandOccurrences } from './recurrence';
import { hoursOneDecimal } from './rounding';

function event(fields: Partial<CalendarEvent> & Pick<CalendarEvent, 'id'>): CalendarEvent {
  return { date: '2026-03-02', start: '09:00', duration: 30, title: fields.id, type: 'focus', note: '', ...fields };
}

function project(id: string, archived = false): Project {
  return { id, name: id, description: '', color: projectPalette[0], archived, createdAt: '2026-01-01T00:00:00.000Z' };
}

describe('project figures', () => {
  const events = [
    event({ id: 'a', projectId: 'p', duration: 30 }),
    event({ id: 'b', projectId: 'p', duration: 45, date: '2026-03-03' }),
    event({ id: 'other', projectId: 'q', duration: 90 }),
    event({ id: 'life', projectId: 'p', type: 'health', duration: 60 }),
    event({ id: 'unlinked', duration: 120 }),
  ];

  it('two focus records of 30 and 45 minutes make 1.3 focus hours; the record count takes every linked event', () => {
    const stats = projectStats(events, 'p');
    expect(stats).toEqual({ focusMinutes: 75, recordCount: 3 });
    expect(hoursOneDecimal(stats.focusMinutes)).toBe('1.3');
    expect(projectFocus(events, 'p').focusRecords.map((e) => e.id)).toEqual(['a', 'b']);
  });

  it('a recurring focus event counts once in the stored figures and per date over occurrences', () => {
    const daily = event({ id: 'daily', projectId: 'p', duration: 20, recurrence: { frequency: 'daily' } });
    expect(projectStats([daily], 'p')).toEqual({ focusMinutes: 20, recordCount: 1 });
    const week = expandOccurrences([daily], '2026-03-02', '2026-03-08');
    expect(projectFocus(week, 'p').focusMinutes).toBe(140);
  });

  it('keeps the palette order and splits projects by archive state in stored order', () => {
    expect(projectPalette).toEqual(['#6f8d73', '#bd8d73', '#718c9e', '#aa8dba', '#c0a45e']);
    const projects = [project('a'), project('b', true), project('c'), project('d', true)];
    expect(activeProjects(projects).map((p) => p.id)).toEqual(['a', 'c']);
    expect(archivedProjects(projects).map((p) => p.id)).toEqual(['b', 'd']);
  });
});

describe('colours a card draws with', () => {
  it.each([
    ['#aa8dba', '#aa8dba', '#aa8dba20'],
    ['#ABCDEF', '#ABCDEF', '#ABCDEF20'],
    ['#abc', projectPalette[0], `${projectPalette[0]}20`],
    ['red', projectPalette[0], `${projectPalette[0]}20`],
    ['#aa8dba20', projectPalette[0], `${projectPalette[0]}20`],
    ['#12345g', projectPalette[0], `${projectPalette[0]}20`],
    ['#123456;background:url(x)', projectPalette[0], `${projectPalette[0]}20`],
    ['', projectPalette[0], `${projectPalette[0]}20`],
  ])('stored %j draws %s with the mark %s', (stored, color, mark) => {
    expect(projectDrawColor(stored)).toBe(color);
    expect(projectMarkBackground(stored)).toBe(mark);
  });
});
