import type { ComponentType } from 'react';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import { DeleteDataDialog } from '../dialogs/DeleteDataDialog';
import { EventEditorLayer, RecurrenceScopeLayer } from '../dialogs/EventDialogs';
import { ProfileNameDialog } from '../dialogs/ProfileNameDialog';
import { GuideLayer } from '../guide/GuideLayer';
import {
  FocusConfirmationLayer,
  FocusLogLayer,
  FocusTimerLayer,
  PriorityEditorLayer,
  ProjectEditorLayer,
} from '../dialogs/focusLayers';
import { DialogLayerIndex } from './dialogStack';

function ProfileLayer() {
  const { navigation, storage } = useControllers();
  const { textModal } = useStore(navigation);
  if (textModal?.kind !== 'profile') return null;
  return (
    <ProfileNameDialog
      initialName={textModal.value}
      onSave={(name) => {
        storage.dispatch({ type: 'profile.rename', name });
        navigation.closeTextModal();
      }}
      onClose={navigation.closeTextModal}
    />
  );
}

// Opened from the settings data page, over whichever sub-page is showing.
function DeleteDataLayer() {
  const { settings, storage } = useControllers();
  const state = useStore(settings);
  const { data } = useStore(storage);
  if (!state.deleteDialogOpen) return null;
  return (
    <DeleteDataDialog
      counts={{ events: data.events.length, projects: data.projects.length, priorities: data.priorities.length }}
      clearDiagnostics={state.clearDiagnosticsOnDelete}
      busy={state.dataActionBusy}
      failed={state.dataActionMessage === 'operationFailed'}
      onClearDiagnosticsChange={settings.onClearDiagnosticsOnDelete}
      onClose={settings.onDeleteDialogClose}
      onConfirm={() => void settings.onConfirmDeleteData()}
    />
  );
}

// Every dialog of the program, each shown when its controller asks for it. A
// later entry lies above an earlier one; Escape and a backdrop press close
// only the top one. Order: event editor, recurrence scope, focus log form,
// focus timer, focus confirmation, project editor, priority editor, profile
// name, delete data, guide layer.
export const DIALOG_LAYERS: ComponentType[] = [
  EventEditorLayer,
  RecurrenceScopeLayer,
  FocusLogLayer,
  FocusTimerLayer,
  FocusConfirmationLayer,
  ProjectEditorLayer,
  PriorityEditorLayer,
  ProfileLayer,
  DeleteDataLayer,
  GuideLayer,
];

export function DialogLayer() {
  return (
    <>
      {DIALOG_LAYERS.map((Layer, index) => (
        <DialogLayerIndex.Provider key={index} value={index}>
          <Layer />
        </DialogLayerIndex.Provider>
      ))}
    </>
  );
}
