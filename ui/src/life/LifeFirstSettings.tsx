import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { readLifeSettings } from '@core/boundary';
import { BOUNDARY_MODES, LIFE_TYPES, REMINDER_MINUTES, type BoundaryMode, type LifeSettings, type ReminderMinutes } from '@core/records';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import { askNotificationPermission } from '../host/notifications';
import { isInsideHost } from '../host/bridge';
import { ControlRow, SettingsSection, StatusLine } from '../pages/settings/rows';

function browserBlocksNotifications(): boolean {
  if (isInsideHost()) return false;
  const api = (globalThis as { Notification?: { permission?: string } }).Notification;
  return api === undefined || api.permission === 'denied';
}

// The "Focus and reminders" group of the settings page.
export function LifeFirstSettings() {
  const { t } = useTranslation('settings');
  const { storage } = useControllers();
  const { data } = useStore(storage);
  const settings = readLifeSettings(data);
  const boundaryId = useId();
  const reminderId = useId();
  const typesId = useId();

  const save = (change: Partial<LifeSettings>) => {
    const next = { ...settings, ...change };
    if (next.atBoundary === 'notify' || next.reminderMinutes > 0) askNotificationPermission();
    storage.dispatch({ type: 'life.settings', settings: next });
  };
  const types = settings.reminderTypes ?? [...LIFE_TYPES];
  const blocked = browserBlocksNotifications() && (settings.atBoundary === 'notify' || settings.reminderMinutes > 0);

  return (
    <SettingsSection title={t('lifeFirst.heading')} copy={t('lifeFirst.copy')}>
      <ControlRow title={t('lifeFirst.atBoundary')} titleId={boundaryId} testId="life-boundary-row">
        <select
          className="settings-select"
          aria-labelledby={boundaryId}
          value={settings.atBoundary}
          onChange={(event) => save({ atBoundary: event.target.value as BoundaryMode })}
          data-testid="life-boundary-select"
        >
          {BOUNDARY_MODES.map((mode) => (
            <option key={mode} value={mode}>
              {t(`lifeFirst.${mode}`)}
            </option>
          ))}
        </select>
      </ControlRow>
      <ControlRow
        title={t('lifeFirst.reminders')}
        titleId={reminderId}
        status={blocked && <StatusLine>{t('lifeFirst.browserBlocked')}</StatusLine>}
      >
        <select
          className="settings-select"
          aria-labelledby={reminderId}
          value={settings.reminderMinutes}
          onChange={(event) => save({ reminderMinutes: Number(event.target.value) as ReminderMinutes })}
          data-testid="life-reminder-select"
        >
          {REMINDER_MINUTES.map((minutes) => (
            <option key={minutes} value={minutes}>
              {minutes === 0 ? t('lifeFirst.off') : t('lifeFirst.minutesBefore', { count: minutes })}
            </option>
          ))}
        </select>
      </ControlRow>
      {settings.reminderMinutes > 0 && (
        <ControlRow title={t('lifeFirst.reminderTypes')} titleId={typesId}>
          <div className="life-type-choices" role="group" aria-labelledby={typesId}>
            {LIFE_TYPES.map((type) => (
              <label key={type} className="life-type-choice">
                <input
                  type="checkbox"
                  checked={types.includes(type)}
                  onChange={(event) => {
                    const chosen = event.target.checked ? [...types, type] : types.filter((x) => x !== type);
                    save({ reminderTypes: LIFE_TYPES.filter((x) => chosen.includes(x)) });
                  }}
                />
                {t(`lifeFirst.${type}`)}
              </label>
            ))}
          </div>
        </ControlRow>
      )}
    </SettingsSection>
  );
}
