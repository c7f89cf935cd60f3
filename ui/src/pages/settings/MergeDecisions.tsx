import { useTranslation } from 'react-i18next';
import type { MergeDecision } from '@core/merge';
import { useControllers } from '../../controllers';
import { useStore } from '../../controllers/store';
import { ControlRow, SettingsSection } from './rows';

function shown(value: unknown): string {
  if (value === undefined) return '—';
  return typeof value === 'string' ? value : JSON.stringify(value);
}

function recordName(decision: MergeDecision, events: readonly { id: string; title: string }[]): string {
  if (decision.collection === 'events') return events.find((e) => e.id === decision.key)?.title ?? decision.key;
  return decision.key === '' ? decision.field : `${decision.key} · ${decision.field}`;
}

/** Fields both devices changed differently, each with the value set aside and a way to take it. */
export function MergeDecisions() {
  const { t } = useTranslation('settings');
  const { storage } = useControllers();
  const { mergeDecisions, data } = useStore(storage);
  if (mergeDecisions.length === 0) return null;
  return (
    <SettingsSection title={t('mergeDecisions.title')} copy={t('mergeDecisions.intro')}>
      {mergeDecisions.map((decision, index) => (
        <ControlRow
          key={`${decision.collection}:${decision.key}:${decision.field}`}
          title={`${recordName(decision, data.events)} · ${decision.field}`}
          copy={`${t('mergeDecisions.kept', { value: shown(decision.kept) })} — ${t('mergeDecisions.other', { value: shown(decision.other) })}`}
          testId="merge-decision"
        >
          <button type="button" className="button" onClick={() => storage.flipMergeDecision(index)}>
            {t('mergeDecisions.flip')}
          </button>
        </ControlRow>
      ))}
    </SettingsSection>
  );
}
