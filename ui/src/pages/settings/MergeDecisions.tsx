import { useTranslation } from 'react-i18next';
import type { MergeDecision } from '@core/merge';
import type { AppData } from '@core/records';
import { useControllers } from '../../controllers';
import { useStore } from '../../controllers/store';
import { ControlRow, SettingsSection } from './rows';

function shown(value: unknown): string {
  if (value === undefined) return '—';
  return typeof value === 'string' ? value : JSON.stringify(value);
}

function recordName(decision: MergeDecision, data: AppData): string {
  if (decision.collection === 'events') return data.events.find((e) => e.id === decision.key)?.title ?? decision.key;
  if (decision.collection === 'projects') return data.projects.find((p) => p.id === decision.key)?.name ?? decision.key;
  return decision.key;
}

// The editors' own labels for the fields a person edits; anything else by its name.
const FIELD_LABELS: Partial<Record<MergeDecision['collection'], Record<string, string>>> = {
  events: {
    title: 'calendar:name',
    date: 'calendar:date',
    start: 'calendar:startTime',
    duration: 'calendar:duration',
    type: 'calendar:type',
    note: 'calendar:note',
    recurrence: 'calendar:recurrence',
  },
  projects: { name: 'projects:projectName', description: 'projects:projectGoal', color: 'projects:projectColor' },
};

function fieldLabel(decision: MergeDecision, t: (key: string) => string): string {
  const field = decision.field.split('.')[0]!;
  const key = FIELD_LABELS[decision.collection]?.[field];
  return key === undefined ? decision.field : t(key);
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
          title={[recordName(decision, data), fieldLabel(decision, t)].filter(Boolean).join(' · ')}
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
