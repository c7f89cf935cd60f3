import { changeDataDirectory, restoreCompleteData } from '../controllers/settings';
import { translate } from '../i18n';
import type { StorageClient } from '../storage';

const ask = (question: string) => window.confirm(question);
const text = (key: string, values?: Record<string, unknown>) => translate(key, { ns: 'settings', ...values });

// The storage-recovery screen reuses the settings flows without showing their messages.
export function restoreFromRecovery(storage: StorageClient) {
  restoreCompleteData(storage, ask, text).catch(() => {});
}

export function chooseNewLocation(storage: StorageClient) {
  changeDataDirectory(storage, ask, text).catch(() => {});
}
