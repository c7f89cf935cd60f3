// The side-by-side layout of a busy day: overlapping occurrences stand in
// lanes next to each other, each its own block, instead of one group block.

import { minutesOfTime } from './dates';
import { eventEndMinute } from './recurrence';
import type { BlockGeometry, EventGroup } from './weekLayout';

/** How overlapping occurrences are drawn: one group block, or lanes side by side. */
export const OVERLAP_LAYOUTS = ['grouped', 'sideBySide'] as const;
export type OverlapLayout = (typeof OVERLAP_LAYOUTS)[number];

export interface LaneBlock {
  /** A group of one occurrence, spanning that occurrence. */
  group: EventGroup;
  lane: number;
  /** Lanes of the overlap group the block belongs to. */
  lanes: number;
}

/**
 * One block per occurrence, in the groups' order (start, then id), so the
 * keyboard order is the same as in the grouped layout. Each occurrence takes
 * the first lane that is free at its start.
 */
export function laneBlocks(groups: readonly EventGroup[]): LaneBlock[] {
  const out: LaneBlock[] = [];
  for (const group of groups) {
    const laneEnds: number[] = [];
    const placed: LaneBlock[] = [];
    for (const occurrence of group.events) {
      const start = minutesOfTime(occurrence.start);
      const end = eventEndMinute(occurrence);
      let lane = laneEnds.findIndex((laneEnd) => laneEnd <= start);
      if (lane < 0) lane = laneEnds.push(end) - 1;
      else laneEnds[lane] = end;
      placed.push({ group: { date: group.date, startMinute: start, endMinute: end, events: [occurrence] }, lane, lanes: 0 });
    }
    for (const block of placed) out.push({ ...block, lanes: laneEnds.length });
  }
  return out;
}

const OUTER_INSET = 7;
const LANE_GAP = 2;

/** The block's horizontal place narrowed to its lane; lanes never overlap. */
export function laneGeometry(geometry: BlockGeometry, lane: number, lanes: number): BlockGeometry {
  if (lanes <= 1) return geometry;
  const dayPercent = 100 / 7;
  const lanePercent = dayPercent / lanes;
  const leftInset = lane === 0 ? OUTER_INSET : LANE_GAP / 2;
  const rightInset = lane === lanes - 1 ? OUTER_INSET : LANE_GAP / 2;
  return {
    ...geometry,
    leftPercent: geometry.column * dayPercent + lane * lanePercent,
    leftOffset: leftInset,
    widthPercent: lanePercent,
    widthOffset: -(leftInset + rightInset),
  };
}
