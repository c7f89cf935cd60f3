import { createContext } from 'react';

// Open dialogs, so that Escape and a backdrop press close only the top one.
// A dialog's layer is its place in the dialog layer's order; among dialogs of
// one layer the one opened last is on top.
type Entry = { id: number; layer: number; close: () => void };

const entries: Entry[] = [];
let nextId = 1;
let listening = false;

export const DialogLayerIndex = createContext(0);

function top(): Entry | undefined {
  let best: Entry | undefined;
  for (const entry of entries) {
    if (!best || entry.layer > best.layer || (entry.layer === best.layer && entry.id > best.id)) best = entry;
  }
  return best;
}

function onKeyDown(event: KeyboardEvent) {
  if (event.key !== 'Escape' || event.defaultPrevented) return;
  const entry = top();
  if (!entry) return;
  event.preventDefault();
  entry.close();
}

export function registerDialog(layer: number, close: () => void) {
  const entry: Entry = { id: nextId++, layer, close };
  entries.push(entry);
  if (!listening) {
    document.addEventListener('keydown', onKeyDown);
    listening = true;
  }
  return {
    isTop: () => top() === entry,
    setClose: (next: () => void) => {
      entry.close = next;
    },
    unregister() {
      const index = entries.indexOf(entry);
      if (index >= 0) entries.splice(index, 1);
    },
  };
}

export function openDialogCount(): number {
  return entries.length;
}
