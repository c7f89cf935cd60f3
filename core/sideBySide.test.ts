import { describe, expect, it } from 'vitest';
import type { Occurrence } from './records';
import { toOccurrence } from './recurrence';
import { laneBlocks, laneGeometry } from './sideBySide';
import { blockGeometry, buildWeekView, groupOverlaps } from './weekLayout';
import { defaultAppData } from './records';

const occurrence = (id: string, start: string, duration: number): Occurrence =>
  toOccurrence({ id, date: '2026-03-04', start, duration, title: id, type: 'life', note: '' });

describe('side by side lanes', () => {
  it.each([
    // occurrences, lane of each, lanes of each
    [[['a', '09:00', 60]], [0], [1]],
    [[['a', '09:00', 60], ['b', '09:30', 60], ['c', '10:00', 60]], [0, 1, 0], [2, 2, 2]],
    [[['a', '09:00', 120], ['b', '09:15', 30], ['c', '09:30', 30]], [0, 1, 2], [3, 3, 3]],
    [[['a', '09:00', 60], ['b', '10:00', 60]], [0, 0], [1, 1]],
    [[['a', '09:00', 30], ['b', '09:00', 30], ['c', '09:45', 30], ['d', '09:50', 10]], [0, 1, 0, 1], [2, 2, 2, 2]],
  ] as [[string, string, number][], number[], number[]][])(
    '%j take lanes %j of %j',
    (events, lanes, counts) => {
      const blocks = laneBlocks(groupOverlaps(events.map(([id, start, duration]) => occurrence(id, start, duration))));
      expect(blocks.map((b) => b.group.events[0]!.id)).toEqual(events.map(([id]) => id));
      expect(blocks.map((b) => b.lane)).toEqual(lanes);
      expect(blocks.map((b) => b.lanes)).toEqual(counts);
    },
  );

  it('gives three overlapping occurrences boxes that do not overlap, inside their day', () => {
    const events = [occurrence('a', '09:00', 90), occurrence('b', '09:30', 60), occurrence('c', '10:00', 60)];
    const view = buildWeekView({ ...defaultAppData(''), events }, new Date(2026, 2, 4, 12), '', new Date(2026, 2, 4, 12));
    const width = 1400;
    const boxes = laneBlocks(view.visibleEventGroups).map(({ group, lane, lanes }) => {
      const g = laneGeometry(blockGeometry(view, group), lane, lanes);
      const left = (g.leftPercent / 100) * width + g.leftOffset;
      return { left, right: left + (g.widthPercent / 100) * width + g.widthOffset, top: g.top, bottom: g.top + g.height };
    });
    expect(boxes).toHaveLength(3);
    const day = { left: (2 * width) / 7, right: (3 * width) / 7 };
    for (const [i, a] of boxes.entries()) {
      expect(a.left).toBeGreaterThanOrEqual(day.left);
      expect(a.right).toBeLessThanOrEqual(day.right);
      for (const b of boxes.slice(i + 1)) {
        const apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        expect(apart).toBe(true);
      }
    }
  });
});
