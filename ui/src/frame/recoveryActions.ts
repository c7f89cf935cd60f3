import { translate } from '../i18n';
import type { StorageClient } from '../storage';

// The storage-recovery screen reuses the settings flows without showing their messages.
export function restoreFromRecovery(storage: StorageClient) {
  storage
    .restoreData((summary) =>
      window.confirm(
        translate('restoreConfirm', {
          ns: 'settings',
          date: new Date(summary.savedAt).toLocaleString(),
          events: summary.events,
          projects: summary.projects,
          priorities: summary.priorities,
        }),
      ),
    )
    .catch(() => {});
}

export function chooseNewLocation(storage: StorageClient) {
  storage
    .changeDirectory(
      (summary) =>
        window.confirm(
          translate('existingDataConfirm', {
            ns: 'settings',
            events: summary.events,
            projects: summary.projects,
            priorities: summary.priorities,
          }),
        ),
      () => window.confirm(translate('replaceTargetConfirm', { ns: 'settings' })),
    )
    .catch(() => {});
}
