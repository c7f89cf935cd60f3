import { useCallback, useEffect, useRef, useState } from 'react';
import { minutesOfTime } from '@core/dates';
import {
  movedPlace,
  nudgedPlace,
  pointerMinute,
  resizedDuration,
  samePlace,
  type BlockPlace,
  type MoveView,
  type NudgeCommand,
} from '@core/blockMove';
import type { Occurrence } from '@core/records';
import { autoScrollDelta, isDragMove, type EventGroup } from '@core/weekLayout';

export type MoveOccurrence = (occurrence: Occurrence, place: BlockPlace) => boolean;

export interface BlockGhost {
  occurrence: Occurrence;
  place: BlockPlace;
  mode: 'move' | 'resize';
}

interface Press {
  pointerId: number;
  mode: 'move' | 'resize';
  occurrence: Occurrence;
  /** Minutes between the block's start and the pressed point. */
  grab: number;
  /** Press point in grid coordinates, so scrolling the panel does not move it. */
  x: number;
  y: number;
  clientX: number;
  clientY: number;
  dragging: boolean;
  element: HTMLElement;
}

type Options = {
  view: MoveView;
  grid: React.RefObject<HTMLElement | null>;
  panel: React.RefObject<HTMLElement | null>;
  onMove: MoveOccurrence | undefined;
  /** A keyboard move took the block out of the shown week: show its new week. */
  onShowDate?: (date: string) => void;
};

const placeOf = (o: Occurrence): BlockPlace => ({ date: o.date, start: o.start, duration: o.duration });

function nudgeOf(event: React.KeyboardEvent): NudgeCommand | undefined {
  if (!event.altKey || event.ctrlKey || event.metaKey) return undefined;
  if (event.shiftKey) {
    if (event.key === 'ArrowUp') return 'shorter';
    if (event.key === 'ArrowDown') return 'longer';
    return undefined;
  }
  if (event.key === 'ArrowUp') return 'earlier';
  if (event.key === 'ArrowDown') return 'later';
  if (event.key === 'ArrowLeft') return 'previousDay';
  if (event.key === 'ArrowRight') return 'nextDay';
  return undefined;
}

// Swallows the click the browser sends after the release that ended a drag,
// so the editor does not open.
function swallowNextClick() {
  const swallow = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
  };
  window.addEventListener('click', swallow, { capture: true, once: true });
  setTimeout(() => window.removeEventListener('click', swallow, true), 0);
}

// Dragging a block to another day and hour, stretching it by its lower edge,
// and the same from the keyboard with Alt and the arrows. A press without
// movement is left to the block's click, which opens the editor.
export function useBlockDrag({ view, grid, panel, onMove, onShowDate }: Options) {
  const [ghost, setGhost] = useState<BlockGhost | null>(null);
  const press = useRef<Press | null>(null);
  const frame = useRef(0);
  const latest = useRef({ view, onMove, onShowDate });
  latest.current = { view, onMove, onShowDate };

  const gridPoint = (clientX: number, clientY: number) => {
    const rect = grid.current!.getBoundingClientRect();
    return { point: { x: clientX - rect.left, y: clientY - rect.top }, size: { width: rect.width, height: rect.height } };
  };

  const placeFor = (current: Press): BlockPlace => {
    const { point, size } = gridPoint(current.clientX, current.clientY);
    const v = latest.current.view;
    if (current.mode === 'resize') {
      const duration = resizedDuration(v, current.occurrence.start, point, size);
      return { ...placeOf(current.occurrence), duration };
    }
    return movedPlace(v, current.occurrence.duration, current.grab, point, size);
  };

  const stopAutoScroll = () => {
    cancelAnimationFrame(frame.current);
    frame.current = 0;
  };

  const abandon = useCallback(() => {
    const current = press.current;
    press.current = null;
    stopAutoScroll();
    setGhost(null);
    if (current?.element.hasPointerCapture?.(current.pointerId)) current.element.releasePointerCapture(current.pointerId);
  }, []);

  const update = useCallback(() => {
    const current = press.current;
    if (!current?.dragging || !grid.current) return;
    const place = placeFor(current);
    setGhost((old) =>
      old && old.occurrence === current.occurrence && samePlace(old.place, place) ? old : { occurrence: current.occurrence, place, mode: current.mode },
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [grid]);

  const autoScroll = useCallback(() => {
    frame.current = 0;
    const current = press.current;
    const scroller = panel.current;
    if (!current?.dragging || !scroller) return;
    const rect = scroller.getBoundingClientRect();
    const delta = autoScrollDelta(current.clientY, rect.top, rect.bottom);
    if (delta !== 0) {
      const before = scroller.scrollTop;
      scroller.scrollTop = before + delta;
      if (scroller.scrollTop !== before) update();
    }
    frame.current = requestAnimationFrame(autoScroll);
  }, [panel, update]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && press.current) {
        event.preventDefault();
        event.stopImmediatePropagation();
        abandon();
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      stopAutoScroll();
    };
  }, [abandon]);

  const begin = (event: React.PointerEvent<HTMLElement>, occurrence: Occurrence, mode: Press['mode']) => {
    if (event.button !== 0 || press.current || !latest.current.onMove || !grid.current) return;
    const { point, size } = gridPoint(event.clientX, event.clientY);
    const at = pointerMinute(latest.current.view, point, size);
    const element = event.currentTarget;
    press.current = {
      pointerId: event.pointerId,
      mode,
      occurrence,
      grab: at.minute - minutesOfTime(occurrence.start),
      x: point.x,
      y: point.y,
      clientX: event.clientX,
      clientY: event.clientY,
      dragging: false,
      element,
    };
    element.setPointerCapture?.(event.pointerId);
  };

  const onPointerMove = (event: React.PointerEvent<HTMLElement>) => {
    const current = press.current;
    if (!current || event.pointerId !== current.pointerId) return;
    current.clientX = event.clientX;
    current.clientY = event.clientY;
    if (!current.dragging) {
      const { point } = gridPoint(event.clientX, event.clientY);
      if (!isDragMove({ x: current.x, y: current.y }, point)) return;
      current.dragging = true;
    }
    update();
    if (frame.current === 0) frame.current = requestAnimationFrame(autoScroll);
  };

  const onPointerUp = (event: React.PointerEvent<HTMLElement>) => {
    const current = press.current;
    if (!current || event.pointerId !== current.pointerId) return;
    press.current = null;
    stopAutoScroll();
    setGhost(null);
    if (!current.dragging) return;
    current.clientX = event.clientX;
    current.clientY = event.clientY;
    swallowNextClick();
    const place = placeFor(current);
    if (!samePlace(place, placeOf(current.occurrence))) latest.current.onMove?.(current.occurrence, place);
  };

  const focusBlock = (occurrence: Occurrence, place: BlockPlace) => {
    requestAnimationFrame(() => {
      const selector = `[data-block-source="${CSS.escape(occurrence.sourceId)}"][data-block-date="${place.date}"]`;
      grid.current?.querySelector<HTMLElement>(selector)?.focus();
    });
  };

  const onKeyDown = (event: React.KeyboardEvent<HTMLElement>, occurrence: Occurrence) => {
    const command = nudgeOf(event);
    if (!command || !latest.current.onMove) return;
    event.preventDefault();
    const place = nudgedPlace(placeOf(occurrence), command);
    if (!place || !latest.current.onMove(occurrence, place)) return;
    if (!latest.current.view.keys.includes(place.date)) latest.current.onShowDate?.(place.date);
    focusBlock(occurrence, place);
  };

  /** Props for a block: only a block of one occurrence moves; a group opens its chooser. */
  const blockProps = (group: EventGroup) => {
    const occurrence = group.events[0]!;
    if (group.events.length !== 1 || !onMove) return {};
    const common = { onPointerMove, onPointerUp, onPointerCancel: abandon, onLostPointerCapture: abandon };
    return {
      block: {
        'data-block-source': occurrence.sourceId,
        'data-block-date': occurrence.date,
        'data-moving': ghost?.occurrence === occurrence || undefined,
        'aria-keyshortcuts': 'Alt+ArrowUp Alt+ArrowDown Alt+ArrowLeft Alt+ArrowRight Alt+Shift+ArrowUp Alt+Shift+ArrowDown',
        onPointerDown: (event: React.PointerEvent<HTMLElement>) => begin(event, occurrence, 'move'),
        onKeyDown: (event: React.KeyboardEvent<HTMLElement>) => onKeyDown(event, occurrence),
        ...common,
      },
      handle: {
        onPointerDown: (event: React.PointerEvent<HTMLElement>) => {
          event.stopPropagation();
          begin(event, occurrence, 'resize');
        },
        ...common,
      },
    };
  };

  return { ghost, blockProps };
}

export type BlockDragProps = ReturnType<ReturnType<typeof useBlockDrag>['blockProps']>;
