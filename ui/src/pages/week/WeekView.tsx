import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Coffee } from 'lucide-react';
import { addDays, parseDateKey, toDateKey } from '@core/dates';
import type { AppData, CalendarDisplay, DateKey, Occurrence, TimeOfDay, WeeklyPriority } from '@core/records';
import { buildWeekView, type EventGroup } from '@core/weekLayout';
import type { OverlapLayout } from '@core/sideBySide';
import { OverlapChooser } from '../../dialogs/OverlapChooser';
import { OutsideRangeRow } from './OutsideRangeRow';
import { PriorityCardSlot } from './PriorityCardSlot';
import { WeekGrid } from './WeekGrid';
import type { BlockGhost, MoveOccurrence } from './useBlockDrag';
import { WeekRail } from './WeekRail';
import { WeekToolbar } from './WeekToolbar';

export type WeekScreenProps = {
  data: AppData;
  anchor: Date;
  query: string;
  language: string;
  onAnchor: (anchor: Date) => void;
  onNewEvent: (date: DateKey, start?: TimeOfDay, duration?: number) => void;
  onEditOccurrence: (occurrence: Occurrence) => void;
  onDisplayRange: (range: CalendarDisplay) => void;
  onOverlapLayout?: (layout: OverlapLayout) => void;
  onFocus: () => void;
  /** Absent until there is a way to log past focus: the button is then disabled. */
  onLogFocus: (() => void) | undefined;
  focusButton: ReactNode;
  focusBusy: boolean;
  /** The priority card's edit button: the editor opens on the shown priority. */
  onEditPriority: (priority: WeeklyPriority) => void;
  /** The priority card's check: the priority with `completed` flipped. */
  onUpdatePriority: (priority: WeeklyPriority) => void;
  /** Dragging and Alt+arrows on blocks. */
  onMoveOccurrence?: MoveOccurrence;
  pendingMove?: Omit<BlockGhost, 'mode'>;
};

type Chooser = { title: string; occurrences: Occurrence[] };

const MINUTE = 60_000;

// The current moment, refreshed each minute so the current-time line and
// today's marking follow the clock without redrawing every second.
function useMinuteClock(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    let timer = setTimeout(function tick() {
      setNow(new Date());
      timer = setTimeout(tick, MINUTE - (Date.now() % MINUTE));
    }, MINUTE - (Date.now() % MINUTE));
    return () => clearTimeout(timer);
  }, []);
  return now;
}

export function WeekScreen(props: WeekScreenProps) {
  const { t } = useTranslation('calendar');
  const now = useMinuteClock();
  const { data, anchor, query } = props;
  const view = useMemo(() => buildWeekView(data, anchor, query, now), [data, anchor, query, now]);
  const [chooser, setChooser] = useState<Chooser | null>(null);

  const openGroup = (group: EventGroup) => {
    if (group.events.length === 1) props.onEditOccurrence(group.events[0]!);
    else setChooser({ title: t('chooseEvent'), occurrences: group.events });
  };

  return (
    <div className="week-page" data-testid="page-calendar">
      <p className="week-intro">
        <Coffee size={16} aria-hidden />
        {t('principle')}
      </p>
      <WeekToolbar
        dates={view.dates}
        anchor={anchor}
        onChooseWeek={props.onAnchor}
        language={props.language}
        calendarDisplay={data.calendarDisplay}
        onPrevious={() => props.onAnchor(addDays(anchor, -7))}
        onToday={() => props.onAnchor(new Date())}
        onNext={() => props.onAnchor(addDays(anchor, 7))}
        onDisplayRange={props.onDisplayRange}
        overlapLayout={data.overlapLayout}
        onOverlapLayout={props.onOverlapLayout}
        onAddCommitment={() => props.onNewEvent(toDateKey(new Date()), '10:00', 60)}
      />
      <div className="week-main">
        <div className="week-calendar">
          <WeekGrid
            view={view}
            now={now}
            language={props.language}
            onNewEvent={props.onNewEvent}
            onOpenGroup={openGroup}
            onMoveOccurrence={props.onMoveOccurrence}
            pendingMove={props.pendingMove}
            onShowDate={(date) => props.onAnchor(parseDateKey(date))}
            sideBySide={data.overlapLayout === 'sideBySide'}
            scrollKey={anchor.getTime()}
          />
          <OutsideRangeRow
            early={view.earlyEvents}
            late={view.lateEvents}
            onChoose={(title, occurrences) => setChooser({ title, occurrences })}
          />
        </div>
        <WeekRail
          focusMinutes={view.focusMinutes}
          openTimeRate={view.whitespace.rate}
          focusButton={props.focusButton}
          focusBusy={props.focusBusy}
          onFocus={props.onFocus}
          onLogFocus={props.onLogFocus}
          priorityCard={
            <PriorityCardSlot
              weekStartKey={view.weekStartKey}
              savedPriority={view.savedPriority}
              priorityStats={view.priorityStats}
              onEdit={props.onEditPriority}
              onUpdate={props.onUpdatePriority}
            />
          }
        />
      </div>
      {chooser && (
        <OverlapChooser
          title={chooser.title}
          occurrences={chooser.occurrences}
          onChoose={(occurrence) => {
            setChooser(null);
            props.onEditOccurrence(occurrence);
          }}
          onClose={() => setChooser(null)}
        />
      )}
    </div>
  );
}
