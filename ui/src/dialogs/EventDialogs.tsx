import { duplicateDraft } from '@core/eventDraft';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import { EventEditor } from './EventEditor';
import { toOccurrence } from '@core/recurrence';
import { OutcomeChoice } from '../life/OutcomeControl';
import { RecurrenceScopeDialog } from './RecurrenceScopeDialog';

// The event editor while the event controller has one open. Keyed by what it
// was opened on, so another event gets a fresh form, while the scope dialog
// opening above it leaves this form as it is.
export function EventEditorLayer() {
  const { eventEdit, storage, actions } = useControllers();
  const { eventModal } = useStore(eventEdit);
  const { data } = useStore(storage);
  if (eventModal === undefined) return null;
  const { initial } = eventModal;
  const stored = initial.id === undefined ? undefined : data.events.find((e) => e.id === initial.id);
  const occurrence = eventModal.occurrence ?? (stored !== undefined ? toOccurrence(stored) : undefined);
  return (
    <EventEditor
      key={initial.id ?? `new-${initial.date}-${initial.start}-${initial.duration}`}
      initial={initial}
      events={data.events}
      onSave={(form) => void actions.saveEvent(form)}
      onDelete={eventEdit.deleteEvent}
      onClose={eventEdit.closeEvent}
      onDuplicate={(form) => eventEdit.openDraft(duplicateDraft(form))}
      extra={occurrence !== undefined && <OutcomeChoice occurrence={occurrence} />}
    />
  );
}

export function RecurrenceScopeLayer() {
  const { eventEdit } = useControllers();
  const { scopeAction } = useStore(eventEdit);
  if (scopeAction === undefined) return null;
  return (
    <RecurrenceScopeDialog kind={scopeAction.kind} onApply={eventEdit.applyScope} onClose={eventEdit.cancelScope} />
  );
}
