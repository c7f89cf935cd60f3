import { useTranslation } from 'react-i18next';
import { ArrowDown, ArrowUp, Coffee, Dumbbell, Layers, Play, Repeat } from 'lucide-react';
import { timeOfMinutes } from '@core/dates';
import type { EventType } from '@core/records';
import { blockGeometry, groupTitlesLine, type EventGroup, type WeekView } from '@core/weekLayout';
import type { BlockDragProps } from './useBlockDrag';
import { laneGeometry } from '@core/sideBySide';
import { OutcomeControl, outcomeControlStyle, useOutcome } from '../../life/OutcomeControl';

export function TypeIcon({ type, size = 14 }: { type: EventType; size?: number }) {
  if (type === 'health') return <Dumbbell size={size} aria-hidden />;
  if (type === 'focus') return <Play size={size} aria-hidden />;
  return <Coffee size={size} aria-hidden />;
}

const REPEAT_LABEL = {
  daily: 'weekTools.repeatsDaily',
  weekly: 'weekTools.repeatsWeekly',
  monthly: 'weekTools.repeatsMonthly',
} as const;

type Props = {
  view: Pick<WeekView, 'keys' | 'calendarStartMinute' | 'calendarEndMinute' | 'calendarHeight'>;
  group: EventGroup;
  /** Its lane when overlapping occurrences stand side by side. */
  lane?: { lane: number; lanes: number };
  onOpen: (group: EventGroup) => void;
  /** Moving and stretching, for a block of one occurrence. */
  drag?: BlockDragProps;
};

// One block of the grid: a single occurrence, or a group of overlapping ones
// that opens the chooser. Compact blocks grow on hover and on focus.
export function EventBlock({ view, group, lane, onOpen, drag }: Props) {
  const { t } = useTranslation('calendar');
  const g = lane ? laneGeometry(blockGeometry(view, group), lane.lane, lane.lanes) : blockGeometry(view, group);
  const several = group.events.length > 1;
  const first = group.events[0]!;
  const startTime = several ? timeOfMinutes(group.startMinute) : first.start;
  const endTime = timeOfMinutes(group.endMinute);
  const repeats = !several && first.isRecurring ? first.recurrence?.frequency : undefined;
  const { outcome } = useOutcome(several ? undefined : first);
  const style = {
    left: `calc(${g.leftPercent}% + ${g.leftOffset}px)`,
    width: `calc(${g.widthPercent}% + ${g.widthOffset}px)`,
    '--block-top': `${g.top}px`,
    '--block-height': `${g.height}px`,
    '--block-hover-top': `${g.hoverTop}px`,
    '--block-hover-height': `${g.hoverHeight}px`,
  } as React.CSSProperties;

  return (
    <>
    <button
      type="button"
      className="event-block"
      data-block
      data-type={several ? 'several' : first.type}
      data-outcome={outcome}
      data-compact={g.compact || undefined}
      data-grows-upward={g.growsUpward || undefined}
      style={style}
      onClick={() => onOpen(group)}
      {...drag?.block}
    >
      <span className="block-title-line">
        {several ? <Layers size={14} aria-hidden /> : <TypeIcon type={first.type} />}
        <span className="block-title">{several ? t('eventsCount', { count: group.events.length }) : first.title}</span>
        {g.compact && <span className="block-start figures">{startTime}</span>}
        {repeats && <Repeat className="block-repeat" size={12} aria-hidden />}
      </span>
      {/* The two times break apart only at the dash, never inside a time. */}
      <span className="block-time">
        <span>{startTime} –</span> <span>{endTime}</span>
      </span>
      {repeats && <span className="visually-hidden">, {t(REPEAT_LABEL[repeats])}</span>}
      {several && <span className="block-titles">{groupTitlesLine(group)}</span>}
      {g.extendsBefore && <ArrowUp className="block-extends before" size={12} aria-hidden />}
      {g.extendsAfter && <ArrowDown className="block-extends after" size={12} aria-hidden />}
      {drag?.handle && <span className="block-resize" title={t('planning.resizeHandle')} aria-hidden {...drag.handle} />}
    </button>
    {!several && <OutcomeControl occurrence={first} style={outcomeControlStyle(g)} />}
    </>
  );
}
