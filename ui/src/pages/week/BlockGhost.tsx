import { timeOfMinutes, minutesOfTime } from '@core/dates';
import { blockGeometry, type WeekView } from '@core/weekLayout';
import { TypeIcon } from './EventBlock';
import type { BlockGhost } from './useBlockDrag';

type Props = {
  view: Pick<WeekView, 'keys' | 'calendarStartMinute' | 'calendarEndMinute' | 'calendarHeight'>;
  ghost: BlockGhost;
};

// Where a dragged block would land, drawn over the grid while the pointer moves.
export function BlockGhostView({ view, ghost }: Props) {
  const { occurrence, place } = ghost;
  const start = minutesOfTime(place.start);
  const end = start + place.duration;
  const g = blockGeometry(view, { date: place.date, startMinute: start, endMinute: end, events: [occurrence] });
  if (g.column < 0) return null;
  const style = {
    left: `calc(${g.leftPercent}% + ${g.leftOffset}px)`,
    width: `calc(${g.widthPercent}% + ${g.widthOffset}px)`,
    top: `${g.top}px`,
    height: `${g.height}px`,
  };
  return (
    <div className="block-ghost" data-type={occurrence.type} data-mode={ghost.mode} data-testid="block-ghost" style={style} aria-hidden>
      <span className="block-title-line">
        <TypeIcon type={occurrence.type} />
        <span className="block-title">{occurrence.title}</span>
      </span>
      <span className="block-time figures">
        {place.start} – {timeOfMinutes(end)}
      </span>
    </div>
  );
}
