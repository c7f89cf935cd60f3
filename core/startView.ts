// The start view: what the first screen needs of years of data, so a start
// can draw the week while the whole document is still on its way. It is cut
// from a document that was saved or loaded, and only ever shown in its place
// until the document itself has arrived; nothing is saved from it.

import { parseEnvelope, type CompleteData, type DocumentEnvelope } from './envelope';
import { isRecord } from './objects';
import type { CalendarEvent, DateKey } from './records';
import { shiftDateKey, startOfWeek, toDateKey } from './dates';
import { occurrencesOfWeeks } from './recurrence';

/** The week of the day it was cut and the next one, so a start after a week's last day still finds its week. */
export const START_VIEW_WEEKS = 2;

/**
 * Below this many events the whole document comes within moments, and a
 * week drawn ahead of it would only be a page that ignores a first click.
 */
export const START_VIEW_MIN_EVENTS = 2000;

export interface StartView {
  /** Monday of the first week it covers. */
  weekStart: DateKey;
  /** The cut data in an envelope with the whole document's revision and time. */
  document: DocumentEnvelope;
}

/** Monday of the week a moment falls in, as the week page counts weeks. */
export function weekStartOf(moment: Date): DateKey {
  return toDateKey(startOfWeek(moment));
}

// The weeks show the dated events of their days and the occurrences of
// series (a detached occurrence is hidden by its series' exclusions, not by
// itself): those events give the weeks exactly as the whole list does. The
// series of kept detached occurrences come along, as the editors look them up.
function eventsOfDays(events: readonly CalendarEvent[], from: DateKey, to: DateKey): CalendarEvent[] {
  const series = new Set<string>();
  for (const occurrence of occurrencesOfWeeks(events, from, START_VIEW_WEEKS)) {
    if (occurrence.isRecurring) series.add(occurrence.sourceId);
  }
  for (const event of events) {
    if (event.recurrence === undefined && event.recurrenceSourceId !== undefined && event.date >= from && event.date <= to) {
      series.add(event.recurrenceSourceId);
    }
  }
  // In stored order, as the document lists them.
  return events.filter((event) =>
    event.recurrence === undefined
      ? event.date >= from && event.date <= to
      : event.recurrenceSourceId === undefined && series.has(event.id),
  );
}

/** The part of a document that draws the weeks from `weekStart` on, with the document's revision. */
export function cutStartView(stored: DocumentEnvelope, weekStart: DateKey): StartView {
  const from = weekStart;
  const to = shiftDateKey(weekStart, 7 * START_VIEW_WEEKS - 1);
  const { remindedOccurrences: _reminded, ...appData } = stored.data.appData;
  const data: CompleteData = {
    ...stored.data,
    appData: {
      ...appData,
      events: eventsOfDays(appData.events, from, to),
      priorities: appData.priorities.filter((p) => p.weekStart >= from && p.weekStart <= to),
      ...(appData.outcomes !== undefined && {
        outcomes: appData.outcomes.filter((o) => o.date >= from && o.date <= to),
      }),
    },
  };
  return { weekStart, document: { ...stored, data } };
}

/**
 * The start view when it covers the week of `now` and its document passes
 * every check of a stored document; null for anything else, including a
 * value that is not a start view at all.
 */
export function startViewFor(value: unknown, now: Date): StartView | null {
  if (!isRecord(value)) return null;
  const week = weekStartOf(now);
  const covered = Array.from({ length: START_VIEW_WEEKS }, (_, i) => shiftDateKey(week, -7 * i));
  const { weekStart } = value;
  if (typeof weekStart !== 'string' || !covered.includes(weekStart)) return null;
  try {
    return { weekStart, document: parseEnvelope(value.document) };
  } catch {
    return null;
  }
}
