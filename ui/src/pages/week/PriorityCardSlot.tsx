import type { WeeklyPriority } from '@core/records';
import type { WeekView } from '@core/weekLayout';
import { PriorityCard } from './priority/PriorityCard';

export type PriorityCardProps = {
  weekStartKey: WeekView['weekStartKey'];
  savedPriority: WeekView['savedPriority'];
  priorityStats: WeekView['priorityStats'];
  onEdit: (priority: WeeklyPriority) => void;
  onUpdate: (priority: WeeklyPriority) => void;
};

// Where the week's priority card goes in the rail.
export function PriorityCardSlot(props: PriorityCardProps) {
  return <PriorityCard {...props} />;
}
