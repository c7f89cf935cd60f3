// The detail records as a list. A short list is drawn whole; a long one (years
// of records under "all") keeps only the rows in view, plus a few on either
// side, in the document: drawing 1,400 rows held the first visit for seconds.
// The scrolling box takes the keyboard focus, so the arrow and page keys
// scroll it, and every row tells assistive technology its place in the whole.
import { useRef, type ReactNode } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';

/** Up to this many rows the list is drawn whole. */
export const WHOLE_LIST_ROWS = 60;
/** A row's height before it is measured: two lines of text and the padding. */
const ROW_ESTIMATE_PX = 59;
/** The box's height before the engine has measured it (a tall window's list). */
const INITIAL_RECT = { width: 720, height: 560 };

type DetailRowsProps<T> = {
  items: readonly T[];
  rowKey: (item: T) => string;
  renderRow: (item: T) => ReactNode;
  /** The name of the list for assistive technology. */
  label: string;
};

export function DetailRows<T>({ items, rowKey, renderRow, label }: DetailRowsProps<T>) {
  if (items.length <= WHOLE_LIST_ROWS) {
    return (
      <ul className="detail-rows" aria-label={label}>
        {items.map((item) => (
          <li key={rowKey(item)} className="detail-row">
            {renderRow(item)}
          </li>
        ))}
      </ul>
    );
  }
  return <WindowedRows items={items} rowKey={rowKey} renderRow={renderRow} label={label} />;
}

function WindowedRows<T>({ items, rowKey, renderRow, label }: DetailRowsProps<T>) {
  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_ESTIMATE_PX,
    getItemKey: (index) => rowKey(items[index]!),
    initialRect: INITIAL_RECT,
    overscan: 6,
  });
  const rows = virtualizer.getVirtualItems();
  return (
    <div ref={scroller} className="detail-scroll" tabIndex={0} role="region" aria-label={label} data-testid="detail-scroll">
      <ul className="detail-rows detail-rows-windowed" style={{ height: virtualizer.getTotalSize() }}>
        {rows.map((row) => (
          <li
            key={row.key}
            ref={virtualizer.measureElement}
            data-index={row.index}
            className="detail-row"
            aria-setsize={items.length}
            aria-posinset={row.index + 1}
            style={{ transform: `translateY(${row.start}px)` }}
          >
            {renderRow(items[row.index]!)}
          </li>
        ))}
      </ul>
    </div>
  );
}
