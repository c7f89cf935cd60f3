import { useTranslation } from 'react-i18next';
import { useControllers } from '../../controllers';
import { useStore } from '../../controllers/store';
import { FocusButtonContent } from '../../frame/FocusButton';
import { WeekScreen } from './WeekView';

// The home page: reads the schedule, the anchor and the search query, and
// hands every intention to the controllers.
export function WeekPage() {
  const { i18n } = useTranslation();
  const { storage, navigation, search, eventEdit, actions, focus } = useControllers();
  const { data } = useStore(storage);
  const { anchor } = useStore(navigation);
  const { query } = useStore(search);
  const session = data.focusSession;
  // Logging past focus belongs to the focus controller; the button waits for it.
  const logFocus = (focus as { openFocusDraft?: () => void }).openFocusDraft;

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
      onFocus={() => actions.openFocus()}
      onLogFocus={logFocus === undefined ? undefined : () => logFocus.call(focus)}
      focusButton={<FocusButtonContent session={session} />}
      focusBusy={session !== undefined}
    />
  );
}
