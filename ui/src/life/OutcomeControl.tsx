import { useTranslation } from 'react-i18next';
import { Check, Minus } from 'lucide-react';
import type { CSSProperties } from 'react';
import { occurrenceEndMs } from '@core/boundary';
import { outcomeIndex, outcomeOf } from '@core/outcomes';
import { isLifeType, type Occurrence, type OccurrenceOutcome, type Outcome } from '@core/records';
import { useMemo } from 'react';
import { useControllers, useOptionalControllers } from '../controllers';
import type { ReadableStore } from '../controllers/store';

// Without controllers (a grid drawn on its own) nothing is marked.
const NO_STORAGE: ReadableStore<{ data: { outcomes?: OccurrenceOutcome[] } }> = { getSnapshot: () => NO_DATA, subscribe: () => () => {} };
const NO_DATA = { data: {} };
const NO_LIFE: ReadableStore<{ now: number }> = { getSnapshot: () => NO_NOW, subscribe: () => () => {} };
const NO_NOW = { now: 0 };
import { useStore } from '../controllers/store';
import '../../assets/styles/life.css';

/** The occurrence's mark, and whether it can be marked (a life commitment that has ended). */
export function useOutcome(occurrence: Occurrence | undefined): { outcome: Outcome | undefined; markable: boolean } {
  const controllers = useOptionalControllers();
  const outcomes = useStore<{ data: { outcomes?: OccurrenceOutcome[] } }>(controllers?.storage ?? NO_STORAGE).data.outcomes;
  const { now } = useStore(controllers?.life ?? NO_LIFE);
  const index = useMemo(() => outcomeIndex(outcomes), [outcomes]);
  if (occurrence === undefined || controllers === null) return { outcome: undefined, markable: false };
  const markable = isLifeType(occurrence.type) && occurrenceEndMs(occurrence) <= now;
  return { outcome: outcomeOf(index, occurrence), markable };
}

/** Where the check sits: the top right corner of a block of the given geometry. */
export function outcomeControlStyle(g: { leftPercent: number; leftOffset: number; widthPercent: number; widthOffset: number; top: number }): CSSProperties {
  return { left: `calc(${g.leftPercent + g.widthPercent}% + ${g.leftOffset + g.widthOffset - 26}px)`, top: `${g.top + 2}px` };
}

const NEXT: Record<'none' | Outcome, Outcome | null> = { none: 'kept', kept: 'missed', missed: null };

/** The small check beside a past block: not marked → kept → missed → not marked. */
export function OutcomeControl({ occurrence, style }: { occurrence: Occurrence; style: CSSProperties }) {
  const { t } = useTranslation('calendar');
  const storage = useOptionalControllers()?.storage;
  const { outcome, markable } = useOutcome(occurrence);
  if (!markable || storage === undefined) return null;
  const state = outcome ?? 'none';
  // The name leaves the title out, so finding a block by its title finds only the block.
  const label = t('lifeFirst.markBlock', { state: t(`lifeFirst.${outcome ?? 'unmarked'}`) });
  return (
    <button
      type="button"
      className="outcome-control"
      data-outcome={state}
      // A press here is not the grid's: it would start a new commitment under the check.
      onPointerDown={(event) => event.stopPropagation()}
      style={style}
      aria-label={label}
      title={`${occurrence.title} · ${label}`}
      data-testid="outcome-control"
      onClick={() =>
        storage.dispatch({ type: 'outcome.mark', eventId: occurrence.sourceId, date: occurrence.occurrenceDate, outcome: NEXT[state] })
      }
    >
      {outcome === 'kept' ? <Check size={12} aria-hidden /> : outcome === 'missed' ? <Minus size={12} aria-hidden /> : null}
    </button>
  );
}

/** The editor's choice for a past occurrence. */
export function OutcomeChoice({ occurrence }: { occurrence: Occurrence }) {
  const { t } = useTranslation('calendar');
  const { storage } = useControllers();
  const { outcome, markable } = useOutcome(occurrence);
  if (!markable) return null;
  const choose = (next: Outcome | null) =>
    storage.dispatch({ type: 'outcome.mark', eventId: occurrence.sourceId, date: occurrence.occurrenceDate, outcome: next });
  return (
    <fieldset className="outcome-choice" data-testid="outcome-choice">
      <legend>{t('lifeFirst.outcome')}</legend>
      {(['kept', 'missed', null] as const).map((value) => (
        <label key={value ?? 'none'}>
          <input type="radio" name="occurrence-outcome" checked={(outcome ?? null) === value} onChange={() => choose(value)} />
          {t(`lifeFirst.${value ?? 'unmarked'}`)}
        </label>
      ))}
    </fieldset>
  );
}

/** A quiet mark in a list row (the search results): a check for kept, a muted word for missed. */
export function OutcomeMark({ occurrence }: { occurrence: Occurrence }) {
  const { t } = useTranslation('calendar');
  const { outcome } = useOutcome(occurrence);
  if (outcome === undefined) return null;
  return (
    <span className="outcome-mark" data-outcome={outcome} data-testid="outcome-mark">
      {outcome === 'kept' && <Check size={12} aria-hidden />}
      <span className={outcome === 'kept' ? 'visually-hidden' : undefined}>{t(`lifeFirst.${outcome}`)}</span>
    </span>
  );
}
