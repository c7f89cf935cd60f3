// Start-up marks for scripts/bench. The host listens only when it was started
// with WENDMOOR_BENCH set; otherwise, and in a browser, the mark stays a
// performance entry and costs next to nothing.

import { afterNextPaint } from './afterPaint';

type BenchHandler = { postMessage(message: string): void };

function benchHandler(): BenchHandler | undefined {
  const webkit = (globalThis as { webkit?: { messageHandlers?: { wendmoorBench?: BenchHandler } } }).webkit;
  return webkit?.messageHandlers?.wendmoorBench;
}

export function benchMark(name: string): void {
  if (typeof performance !== 'undefined' && typeof performance.mark === 'function') performance.mark(`wendmoor:${name}`);
  benchHandler()?.postMessage(name);
}

const pageDrawnReported = new Set<string>();

/**
 * Reports the mark once, after the frame that first shows the page has been
 * drawn: "week-drawn" for a page from the start view or the document,
 * "ready" for one from the loaded document.
 */
export function reportPageDrawn(mark: 'week-drawn' | 'ready'): void {
  if (pageDrawnReported.has(mark)) return;
  pageDrawnReported.add(mark);
  afterNextPaint(() => benchMark(mark));
}
