import type { WeekView } from '@core/weekLayout';

export type PriorityCardProps = {
  weekStartKey: WeekView['weekStartKey'];
  savedPriority: WeekView['savedPriority'];
  priorityStats: WeekView['priorityStats'];
};

// Where the week's priority card goes in the rail. The card itself belongs
// to the weekly priority; until it is built the slot stays empty.
export function PriorityCardSlot(_props: PriorityCardProps) {
  return null;
}
