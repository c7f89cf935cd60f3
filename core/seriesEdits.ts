// Rewrites of the stored event list when one occurrence of a series is saved or
// deleted with a chosen reach: that occurrence, it and the later ones, or all.

import { dateKeyParts, daysBetweenKeys, daysInMonth, shiftDateKey } from './dates';
import { omit, withoutUndefined } from './objects';
import type { CalendarEvent, DateKey, EventDraft, RecurrenceRule } from './records';

export const RECURRENCE_SCOPES = ['single', 'future', 'series'] as const;
export type RecurrenceScope = (typeof RECURRENCE_SCOPES)[number];

export type ScopeChange = { kind: 'save'; draft: EventDraft } | { kind: 'delete' };

export interface RecurrenceCommand {
  /** Id of the series event (the occurrence's sourceId). */
  seriesId: string;
  /** The occurrence's slot in the series, not the date it is shown on. */
  occurrenceDate: DateKey;
  scope: RecurrenceScope;
  change: ScopeChange;
}

type SeriesEvent = CalendarEvent & { recurrence: RecurrenceRule };

/** The date of the series slot an event stands for. */
function slotOf(event: CalendarEvent): DateKey {
  return event.recurrenceOriginalDate ?? event.date;
}

/** The change with undefined draft members dropped, or undefined when it is not a change. */
function normalizeChange(change: unknown): ScopeChange | undefined {
  if (typeof change !== 'object' || change === null) return undefined;
  const { kind, draft } = change as { kind?: unknown; draft?: unknown };
  if (kind === 'delete') return { kind };
  if (kind !== 'save' || typeof draft !== 'object' || draft === null) return undefined;
  return { kind, draft: withoutUndefined(draft as EventDraft) };
}

/**
 * The event list after the command. When there is no such series, or the
 * scope or change is unknown, the given list itself is returned.
 */
export function applyRecurrenceCommand(
  events: CalendarEvent[],
  command: RecurrenceCommand,
  generatedId: string,
): CalendarEvent[] {
  const series = events.find((e): e is SeriesEvent => e.id === command.seriesId && e.recurrence !== undefined);
  const change = normalizeChange(command.change);
  if (series === undefined || change === undefined) return events;
  const edit: SeriesEdit = {
    events,
    series,
    isDetached: (e) => e.recurrenceSourceId === command.seriesId,
    occurrenceDate: command.occurrenceDate,
    change,
    generatedId,
  };
  switch (command.scope) {
    case 'single':
      return applySingle(edit);
    case 'future':
      return applyFuture(edit);
    case 'series':
      return applySeries(edit);
    default:
      return events;
  }
}

/** One checked command on one series, as each scope's rewrite receives it. */
interface SeriesEdit {
  events: readonly CalendarEvent[];
  series: SeriesEvent;
  /** True for the series' detached occurrences. */
  isDetached: (e: CalendarEvent) => boolean;
  occurrenceDate: DateKey;
  change: ScopeChange;
  generatedId: string;
}

function applySingle({ events, series, isDetached, occurrenceDate, change, generatedId }: SeriesEdit): CalendarEvent[] {
  const excluded = series.recurrence.excludedDates ?? [];
  const updatedSeries: CalendarEvent = {
    ...series,
    recurrence: {
      ...series.recurrence,
      excludedDates: excluded.includes(occurrenceDate) ? [...excluded] : [...excluded, occurrenceDate],
    },
  };
  const replacesSlot = (e: CalendarEvent) => isDetached(e) && slotOf(e) === occurrenceDate;
  const replaced = events.find(replacesSlot);
  const remaining = events.filter((e) => !replacesSlot(e));

  if (change.kind === 'delete') return remaining.map((e) => (e === series ? updatedSeries : e));

  const detached: CalendarEvent = {
    ...omit(change.draft, 'recurrence'),
    id: replaced?.id ?? generatedId,
    recurrenceSourceId: series.id,
    recurrenceOriginalDate: occurrenceDate,
  };
  return [...remaining.filter((e) => e !== series), updatedSeries, detached];
}

function applyFuture({ events, series, isDetached, occurrenceDate, change, generatedId }: SeriesEdit): CalendarEvent[] {
  const remaining = events.filter((e) => e !== series && !(isDetached(e) && slotOf(e) >= occurrenceDate));
  const tail: CalendarEvent[] = [];
  if (series.date < occurrenceDate) {
    const rule = series.recurrence;
    // Truncation never lengthens a series that already ends earlier.
    const endsBefore = rule.endsBefore !== undefined && rule.endsBefore < occurrenceDate ? rule.endsBefore : occurrenceDate;
    const truncatedRule: RecurrenceRule = { ...rule, endsBefore };
    if (rule.excludedDates !== undefined) truncatedRule.excludedDates = rule.excludedDates.filter((d) => d < occurrenceDate);
    tail.push({ ...series, recurrence: truncatedRule });
  }
  if (change.kind === 'save') {
    const created: CalendarEvent = { ...omit(change.draft, 'recurrenceSourceId', 'recurrenceOriginalDate'), id: generatedId };
    tail.push(keepDayOfMonth(created, series, occurrenceDate));
  }
  return [...remaining, ...tail];
}

/**
 * A series takes its day of month from its date, so a new monthly series that
 * starts on a month-end stand-in (30 April for the 31st) would fall on the 30th
 * from then on. Such a series is dated on the last real day of month before the
 * stand-in and excludes that date: it still shows first on the stand-in, and
 * keeps the original day of month after it.
 */
function keepDayOfMonth(created: CalendarEvent, series: SeriesEvent, occurrenceDate: DateKey): CalendarEvent {
  const rule = created.recurrence;
  if (rule?.frequency !== 'monthly' || rule.monthEndFallback !== true) return created;
  if (series.recurrence.frequency !== 'monthly' || series.recurrence.monthEndFallback !== true) return created;
  if (created.date !== occurrenceDate) return created;
  const dayOfMonth = dateKeyParts(series.date)[2];
  const [year, month, day] = dateKeyParts(occurrenceDate);
  if (day >= dayOfMonth || day !== daysInMonth(year, month)) return created;
  // The month before a short month always has the day (only February is
  // shorter than 29 days, and March is never short).
  const [prevYear, prevMonth] = month === 1 ? [year - 1, 12] : [year, month - 1];
  if (daysInMonth(prevYear, prevMonth) < dayOfMonth) return created;
  const anchor = `${prevYear}-${String(prevMonth).padStart(2, '0')}-${String(dayOfMonth).padStart(2, '0')}`;
  const excluded = rule.excludedDates ?? [];
  return {
    ...created,
    date: anchor,
    recurrence: { ...rule, excludedDates: excluded.includes(anchor) ? [...excluded] : [anchor, ...excluded] },
  };
}

function applySeries({ events, series, isDetached, occurrenceDate, change }: SeriesEdit): CalendarEvent[] {
  const withoutSeries = () => events.filter((e) => e !== series && !isDetached(e));
  if (change.kind === 'delete') return withoutSeries();

  const { draft } = change;
  if (draft.recurrence === undefined) {
    const oneOff: CalendarEvent = {
      ...omit(draft, 'recurrence', 'recurrenceSourceId', 'recurrenceOriginalDate'),
      id: series.id,
    };
    return [...withoutSeries(), oneOff];
  }

  // k is how far the user moved the occurrence from where it was shown: a
  // detached occurrence may already stand on another day than its slot.
  const shownOn = events.find((e) => isDetached(e) && slotOf(e) === occurrenceDate)?.date ?? occurrenceDate;
  const k = daysBetweenKeys(shownOn, draft.date);
  const shift = (key: DateKey) => shiftDateKey(key, k);
  const stored = series.recurrence;
  const rule: RecurrenceRule = { frequency: draft.recurrence.frequency };
  if (draft.recurrence.monthEndFallback !== undefined) rule.monthEndFallback = draft.recurrence.monthEndFallback;
  rule.excludedDates = (stored.excludedDates ?? []).map(shift);
  if (stored.endsBefore !== undefined) rule.endsBefore = shift(stored.endsBefore);

  // Draft fields overwrite the series; a link the draft lacks is cleared.
  const base = draft.projectId === undefined ? omit(series, 'projectId') : series;
  const moved: CalendarEvent = {
    ...omit({ ...base, ...draft }, 'recurrenceSourceId', 'recurrenceOriginalDate'),
    id: series.id,
    date: shift(series.date),
    recurrence: rule,
  };
  return events.map((e) => {
    if (e === series) return moved;
    if (!isDetached(e)) return e;
    const shifted: CalendarEvent = { ...e, date: shift(e.date) };
    if (e.recurrenceOriginalDate !== undefined) shifted.recurrenceOriginalDate = shift(e.recurrenceOriginalDate);
    return shifted;
  });
}
