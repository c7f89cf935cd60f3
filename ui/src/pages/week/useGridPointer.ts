import { useCallback, useEffect, useRef, useState } from 'react';
import { timeOfMinutes } from '@core/dates';
import type { DateKey, TimeOfDay } from '@core/records';
import {
  autoScrollDelta,
  dragDirection,
  isDragMove,
  pointerToSlot,
  selectionRange,
  type WeekView,
} from '@core/weekLayout';

type GridView = Pick<
  WeekView,
  'keys' | 'calendarStartMinute' | 'calendarEndMinute' | 'calendarDuration' | 'latestCalendarStartMinute'
>;

export interface GridHover {
  column: number;
  minute: number;
}

export interface GridSelection {
  column: number;
  /** The minute the press picked. */
  anchorMinute: number;
  start: number;
  end: number;
}

interface Press {
  pointerId: number;
  column: number;
  date: DateKey;
  minute: number;
  /** Press point in grid coordinates, so scrolling the panel does not move it. */
  x: number;
  y: number;
  dragging: boolean;
  clientX: number;
  clientY: number;
}

type Options = {
  view: GridView;
  grid: React.RefObject<HTMLElement | null>;
  /** The scrolling panel around the grid, for auto-scroll near its edges. */
  panel: React.RefObject<HTMLElement | null>;
  onCreate: (date: DateKey, start: TimeOfDay, duration: number) => void;
};

const CLICK_DURATION = 60;

// Swallows the click the browser sends after the release that ended a drag.
function swallowNextClick() {
  const swallow = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
  };
  window.addEventListener('click', swallow, { capture: true, once: true });
  setTimeout(() => window.removeEventListener('click', swallow, true), 0);
}

// The pointer rules of the grid: hover marker, click to add, drag to select
// a span with auto-scroll, and Escape / cancel / lost capture to abandon.
export function useGridPointer({ view, grid, panel, onCreate }: Options) {
  const [hover, setHover] = useState<GridHover | null>(null);
  const [selection, setSelection] = useState<GridSelection | null>(null);
  const press = useRef<Press | null>(null);
  const frame = useRef(0);
  const latest = useRef({ view, onCreate });
  latest.current = { view, onCreate };

  const gridPoint = (clientX: number, clientY: number) => {
    const rect = grid.current!.getBoundingClientRect();
    return { point: { x: clientX - rect.left, y: clientY - rect.top }, size: { width: rect.width, height: rect.height } };
  };

  const stopAutoScroll = () => {
    cancelAnimationFrame(frame.current);
    frame.current = 0;
  };

  const abandon = useCallback(() => {
    const current = press.current;
    press.current = null;
    stopAutoScroll();
    setSelection(null);
    if (current && grid.current?.hasPointerCapture?.(current.pointerId)) {
      grid.current.releasePointerCapture(current.pointerId);
    }
  }, [grid]);

  // The selection for the pointer's last position, in the grid as it now lies.
  const updateSelection = useCallback(() => {
    const current = press.current;
    if (!current?.dragging || !grid.current) return;
    const { point, size } = gridPoint(current.clientX, current.clientY);
    const v = latest.current.view;
    const slot = pointerToSlot(v, point, size, true);
    const direction = dragDirection(current.y, point.y);
    const range = selectionRange(current.minute, slot.minute, direction, v.calendarStartMinute, v.calendarEndMinute);
    setSelection({ column: current.column, anchorMinute: current.minute, ...range });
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
      if (scroller.scrollTop !== before) updateSelection();
    }
    frame.current = requestAnimationFrame(autoScroll);
  }, [panel, updateSelection]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && press.current) {
        event.preventDefault();
        abandon();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      stopAutoScroll();
    };
  }, [abandon]);

  const onPointerDown = (event: React.PointerEvent<HTMLElement>) => {
    if (event.button !== 0 || press.current) return;
    if ((event.target as HTMLElement).closest('[data-block]')) return;
    const { point, size } = gridPoint(event.clientX, event.clientY);
    const slot = pointerToSlot(latest.current.view, point, size, false);
    press.current = {
      pointerId: event.pointerId,
      column: slot.column,
      date: slot.date,
      minute: slot.minute,
      x: point.x,
      y: point.y,
      dragging: false,
      clientX: event.clientX,
      clientY: event.clientY,
    };
    event.currentTarget.setPointerCapture?.(event.pointerId);
    // Keep the browser from selecting text while the pointer is held.
    event.preventDefault();
  };

  const onPointerMove = (event: React.PointerEvent<HTMLElement>) => {
    const current = press.current;
    const { point, size } = gridPoint(event.clientX, event.clientY);
    if (!current) {
      const slot = pointerToSlot(latest.current.view, point, size, false);
      setHover((old) => (old?.column === slot.column && old.minute === slot.minute ? old : { column: slot.column, minute: slot.minute }));
      return;
    }
    if (event.pointerId !== current.pointerId) return;
    current.clientX = event.clientX;
    current.clientY = event.clientY;
    if (!current.dragging) {
      if (!isDragMove({ x: current.x, y: current.y }, point)) {
        const slot = pointerToSlot(latest.current.view, point, size, false);
        setHover({ column: slot.column, minute: slot.minute });
        return;
      }
      current.dragging = true;
      setHover(null);
    }
    updateSelection();
    if (frame.current === 0) frame.current = requestAnimationFrame(autoScroll);
  };

  const onPointerUp = (event: React.PointerEvent<HTMLElement>) => {
    const current = press.current;
    if (!current || event.pointerId !== current.pointerId) return;
    press.current = null;
    stopAutoScroll();
    if (current.dragging) {
      const { point, size } = gridPoint(event.clientX, event.clientY);
      const v = latest.current.view;
      const slot = pointerToSlot(v, point, size, true);
      const range = selectionRange(current.minute, slot.minute, dragDirection(current.y, point.y), v.calendarStartMinute, v.calendarEndMinute);
      setSelection(null);
      swallowNextClick();
      latest.current.onCreate(current.date, timeOfMinutes(range.start), range.end - range.start);
      return;
    }
    latest.current.onCreate(current.date, timeOfMinutes(current.minute), CLICK_DURATION);
  };

  const onPointerLeave = () => {
    if (!press.current) setHover(null);
  };

  return {
    hover: selection ? null : hover,
    selection,
    handlers: {
      onPointerDown,
      onPointerMove,
      onPointerUp,
      onPointerCancel: abandon,
      onLostPointerCapture: abandon,
      onPointerLeave,
    },
  };
}
