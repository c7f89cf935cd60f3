// Keeps the start view of the document on disk up to date: cut from each
// saved document, and from a loaded one that had no view for this week,
// a while after the write, so it never competes with the save or the start;
// only for documents long enough to make a start wait.

import type { DocumentEnvelope } from '@core/envelope';
import { START_VIEW_MIN_EVENTS, cutStartView, weekStartOf, type StartView } from '@core/startView';
import type { StartViewOperations } from './adapter';

export const START_VIEW_DELAY_MS = 2000;

export interface StartViewKeeper {
  /** A document was written. */
  noteSaved(document: DocumentEnvelope): void;
  /** The start-up load brought this document; the host's start view had come before it, or none. */
  noteLoaded(document: DocumentEnvelope, received: StartView | null): void;
  dispose(): void;
}

export function createStartViewKeeper(
  operations: Pick<StartViewOperations, 'keepStartView'> | null,
  now: () => Date = () => new Date(),
): StartViewKeeper {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let latest: DocumentEnvelope | null = null;
  const keep = () => {
    timer = null;
    const document = latest;
    latest = null;
    if (document === null || operations === null) return;
    operations.keepStartView(cutStartView(document, weekStartOf(now()))).catch(() => {
      /* the next start reads the whole document first, as without a view */
    });
  };
  const note = (document: DocumentEnvelope) => {
    if (operations === null || document.data.appData.events.length < START_VIEW_MIN_EVENTS) return;
    latest = document;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(keep, START_VIEW_DELAY_MS);
  };
  return {
    noteSaved: note,
    noteLoaded(document, received) {
      const current =
        received !== null && received.document.revision === document.revision && received.weekStart === weekStartOf(now());
      if (!current) note(document);
    },
    dispose() {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      latest = null;
    },
  };
}
