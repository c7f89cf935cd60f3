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

let pageDrawnReported = false;

/** Reports "ready" once, after the frame that first shows a loaded page has been drawn. */
export function reportPageDrawn(): void {
  if (pageDrawnReported) return;
  pageDrawnReported = true;
  afterNextPaint(() => benchMark('ready'));
}
