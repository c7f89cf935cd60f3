import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { weekdayShortLabel } from '@core/dateLabels';
import { minutesOfTime, timeOfMinutes } from '@core/dates';
import type { DateKey, TimeOfDay } from '@core/records';
import { currentTimeLine, minuteTop, timeMarkPositions, type EventGroup, type WeekView } from '@core/weekLayout';
import { EventBlock } from './EventBlock';
import { useGridPointer } from './useGridPointer';
import { BlockGhostView } from './BlockGhost';
import { useBlockDrag, type BlockGhost, type MoveOccurrence } from './useBlockDrag';
import { useScrollToNow } from './useScrollToNow';
import { laneBlocks } from '@core/sideBySide';

type Props = {
  view: WeekView;
  now: Date;
  language: string;
  onNewEvent: (date: DateKey, start?: TimeOfDay, duration?: number) => void;
  onOpenGroup: (group: EventGroup) => void;
  /** Dragging and Alt+arrows on blocks; absent, blocks only open. */
  onMoveOccurrence?: MoveOccurrence;
  /** A move waiting for the series question, drawn where it would go. */
  pendingMove?: Omit<BlockGhost, 'mode'>;
  /** Shows the week of a date a block was moved to from the keyboard. */
  onShowDate?: (date: DateKey) => void;
  /** Overlapping occurrences in lanes, each its own block. */
  sideBySide?: boolean;
  /** Changes whenever the week is opened or "Today" is pressed, to bring now into view. */
  scrollKey?: number;
};

const px = (value: number) => `${value}px`;

// The scrolling calendar panel: day heads, the time axis and the grid of
// blocks, with the pointer rules for adding events.
export function WeekGrid({ view, now, language, onNewEvent, onOpenGroup, onMoveOccurrence, pendingMove, onShowDate, sideBySide = false, scrollKey }: Props) {
  const { t } = useTranslation('calendar');
  const panel = useRef<HTMLDivElement>(null);
  const grid = useRef<HTMLDivElement>(null);
  const { hover: gridHover, selection, handlers } = useGridPointer({ view, grid, panel, onCreate: onNewEvent });
  const drag = useBlockDrag({ view, grid, panel, onMove: onMoveOccurrence, onShowDate });
  const ghost = drag.ghost ?? (pendingMove ? { ...pendingMove, mode: 'move' as const } : null);
  const hover = ghost ? null : gridHover;
  useScrollToNow(panel, view, now, scrollKey);
  const marks = timeMarkPositions(view);
  const nowLine = currentTimeLine(view, now);
  const gridHeight = { height: px(view.calendarHeight) };

  // During a drag the start label sits above its line and the end label below
  // its line, so neither covers the band between them.
  const axisLabels: { minute: number; place: 'above' | 'below' | 'center'; kind: string }[] = [];
  if (selection) {
    axisLabels.push({ minute: selection.start, place: 'above', kind: 'drag' });
    axisLabels.push({ minute: selection.end, place: 'below', kind: 'drag' });
  } else if (ghost) {
    const start = Math.max(minutesOfTime(ghost.place.start), view.calendarStartMinute);
    const end = Math.min(minutesOfTime(ghost.place.start) + ghost.place.duration, view.calendarEndMinute);
    axisLabels.push({ minute: start, place: 'above', kind: 'drag' });
    axisLabels.push({ minute: end, place: 'below', kind: 'drag' });
  } else if (hover) {
    axisLabels.push({ minute: hover.minute, place: 'center', kind: 'hover' });
  }

  return (
    <div className="calendar-panel" ref={panel} data-testid="calendar-panel">
      <div className="week-head">
        <div className="axis-corner" />
        {view.dates.map((date, column) => {
          const key = view.keys[column]!;
          const today = key === view.todayKey;
          return (
            <button
              key={key}
              type="button"
              className="day-head"
              title={t('addOnDay')}
              aria-current={today ? 'date' : undefined}
              data-today={today || undefined}
              onClick={() => onNewEvent(key)}
            >
              <span className="day-name">{weekdayShortLabel(date, language)}</span>
              <span className="day-number figures">{date.getDate()}</span>
            </button>
          );
        })}
      </div>
      <div className="week-body">
        <div className="time-axis" style={gridHeight} aria-hidden>
          {marks.map((mark) => (
            <span
              key={mark.minute}
              className="axis-label figures"
              data-covered={axisLabels.some((label) => Math.abs(label.minute - mark.minute) < 15) || undefined}
              style={{ top: px(mark.top) }}
            >
              {timeOfMinutes(mark.minute)}
            </span>
          ))}
          {axisLabels.map((label) => (
            <span
              key={`${label.kind}-${label.place}`}
              className="axis-label marker figures"
              data-place={label.place}
              style={{ top: px(minuteTop(view, label.minute)) }}
            >
              {timeOfMinutes(label.minute)}
            </span>
          ))}
        </div>
        <div className="week-grid" ref={grid} style={gridHeight} data-testid="week-grid" {...handlers}>
          {view.keys.map((key, column) => (
            <div
              key={key}
              className="day-column"
              data-today={key === view.todayKey || undefined}
              style={{ left: `${(column * 100) / 7}%` }}
            />
          ))}
          {marks
            .filter((mark) => mark.inner)
            .map((mark) => (
              <div key={mark.minute} className="hour-line" style={{ top: px(mark.top) }} />
            ))}
          {hover && <div className="hover-line" style={{ top: px(minuteTop(view, hover.minute)) }} />}
          {nowLine && (
            <div
              className="now-line"
              style={{ top: px(nowLine.top), left: `${(nowLine.column * 100) / 7}%` }}
              data-testid="now-line"
            />
          )}
          {sideBySide
            ? laneBlocks(view.visibleEventGroups).map(({ group, lane, lanes }) => (
                <EventBlock
                  key={`${group.date}-${group.events[0]!.id}`}
                  view={view}
                  group={group}
                  lane={{ lane, lanes }}
                  onOpen={onOpenGroup}
                  drag={drag.blockProps(group)}
                />
              ))
            : view.visibleEventGroups.map((group) => (
                <EventBlock
                  key={`${group.date}-${group.events[0]!.id}`}
                  view={view}
                  group={group}
                  onOpen={onOpenGroup}
                  drag={drag.blockProps(group)}
                />
              ))}
          {ghost && <BlockGhostView view={view} ghost={ghost} />}
          {selection && (
            <div
              className="selection-band"
              data-testid="selection-band"
              style={{
                left: `calc(${(selection.column * 100) / 7}% + 4px)`,
                top: px(minuteTop(view, selection.start)),
                height: px(minuteTop(view, selection.end) - minuteTop(view, selection.start)),
              }}
            >
              <span className="selection-minutes">
                {t('selectionMinutes', { count: selection.end - selection.start })}
              </span>
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
