import { useTranslation } from 'react-i18next';
import { useControllers } from '../../controllers';
import { useStore, useStoreValue } from '../../controllers/store';
import { FocusButtonContent } from '../../frame/FocusButton';
import { WeekScreen } from './WeekView';

// The home page: reads the schedule, the anchor and the search query, and
// hands every intention to the controllers.
export function WeekPage() {
  const { i18n } = useTranslation();
  const { storage, navigation, search, eventEdit, actions, focus, blockMoves } = useControllers();
  const { pending } = useStore(blockMoves);
  // Not the whole storage state: a save's progress must not redraw the week.
  const data = useStoreValue(storage, (state) => state.data);
  const { anchor } = useStore(navigation);
  const { query } = useStore(search);
  const session = data.focusSession;

  return (
    <WeekScreen
      data={data}
      anchor={anchor}
      query={query}
      language={i18n.language}
      onAnchor={navigation.setAnchor}
      onNewEvent={actions.newEvent}
      onEditOccurrence={eventEdit.openOccurrence}
      onDisplayRange={(calendarDisplay) => storage.dispatch({ type: 'calendar.display', calendarDisplay })}
      onOverlapLayout={(overlapLayout) => storage.dispatch({ type: 'calendar.overlapLayout', overlapLayout })}
      onFocus={() => actions.openFocus()}
      onLogFocus={focus.openFocusDraft}
      focusButton={<FocusButtonContent session={session} />}
      focusBusy={session !== undefined}
      onEditPriority={eventEdit.editPriority}
      onUpdatePriority={eventEdit.updatePriority}
      onMoveOccurrence={blockMoves.moveOccurrence}
      pendingMove={pending}
    />
  );
}
