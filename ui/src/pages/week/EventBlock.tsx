import { useTranslation } from 'react-i18next';
import { ArrowDown, ArrowUp, Coffee, Dumbbell, Layers, Play } from 'lucide-react';
import { timeOfMinutes } from '@core/dates';
import type { EventType } from '@core/records';
import { blockGeometry, groupTitlesLine, type EventGroup, type WeekView } from '@core/weekLayout';
import { OutcomeControl, outcomeControlStyle, useOutcome } from '../../life/OutcomeControl';

export function TypeIcon({ type, size = 14 }: { type: EventType; size?: number }) {
  if (type === 'health') return <Dumbbell size={size} aria-hidden />;
  if (type === 'focus') return <Play size={size} aria-hidden />;
  return <Coffee size={size} aria-hidden />;
}

type Props = {
  view: Pick<WeekView, 'keys' | 'calendarStartMinute' | 'calendarEndMinute' | 'calendarHeight'>;
  group: EventGroup;
  onOpen: (group: EventGroup) => void;
};

// One block of the grid: a single occurrence, or a group of overlapping ones
// that opens the chooser. Compact blocks grow on hover and on focus.
export function EventBlock({ view, group, onOpen }: Props) {
  const { t } = useTranslation('calendar');
  const g = blockGeometry(view, group);
  const several = group.events.length > 1;
  const first = group.events[0]!;
  const { outcome } = useOutcome(several ? undefined : first);
  const times = `${several ? timeOfMinutes(group.startMinute) : first.start} – ${timeOfMinutes(group.endMinute)}`;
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
    >
      <span className="block-title-line">
        {several ? <Layers size={14} aria-hidden /> : <TypeIcon type={first.type} />}
        <span className="block-title">{several ? t('eventsCount', { count: group.events.length }) : first.title}</span>
      </span>
      <span className="block-time">{times}</span>
      {several && <span className="block-titles">{groupTitlesLine(group)}</span>}
      {g.extendsBefore && <ArrowUp className="block-extends before" size={12} aria-hidden />}
      {g.extendsAfter && <ArrowDown className="block-extends after" size={12} aria-hidden />}
    </button>
    {!several && <OutcomeControl occurrence={first} style={outcomeControlStyle(g)} />}
    </>
  );
}
