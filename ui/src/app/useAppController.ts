import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { createEventEditController, type EventEditController } from '@core/eventEditor';
import { focusElapsedMilliseconds, formatElapsed } from '@core/focus';
import { displayRangeOf, weekOpenTime } from '@core/openTime';
import { priorityProjectFor } from '@core/priority';
import { searchEvents } from '@core/weekLayout';
import type { Occurrence } from '@core/records';
import { translate } from '../i18n';
import { afterFocusOpened, noGuide, type GuideHooks } from './guideHooks';
import type { DiagnosticsClient } from '../diagnostics/diagnosticsClient';
import type { StorageClient } from '../storage';
import type { FocusStatus, Page, SettingsPage, WhitespaceDisplay } from '../shell/types';

export type TextModal = { kind: 'profile'; value: string } | null;

const FOCUS_TICK_MS = 1000;

// Navigation state of the frame and the wiring between the storage client,
// the diagnostics client and the feature controllers. Never saved.
export function useAppController(storage: StorageClient, diagnostics: DiagnosticsClient, guide: GuideHooks = noGuide) {
  const stored = useSyncExternalStore(storage.subscribe, storage.getSnapshot);
  const diagnosis = useSyncExternalStore(diagnostics.subscribe, diagnostics.getSnapshot);

  const [activePage, setActivePage] = useState<Page>('calendar');
  const [settingsPage, setSettingsPage] = useState<SettingsPage>('root');
  const [anchor] = useState(() => new Date());
  const [searchOpen, setSearchOpen] = useState(false);
  const [searchQuery, setSearchQuery] = useState('');
  const [textModal, setTextModal] = useState<TextModal>(null);
  const [whitespaceDisplay, setWhitespaceDisplay] = useState<WhitespaceDisplay>('rate');

  const data = stored.data;
  const eventEdit: EventEditController = useMemo(
    () =>
      createEventEditController({
        dispatch: (action) => storage.dispatch(action),
        getEvents: () => storage.getSnapshot().data.events,
      }),
    [storage],
  );

  const whitespace = useMemo(
    () => weekOpenTime(data.events, displayRangeOf(data.calendarDisplay), anchor),
    [data.events, data.calendarDisplay, anchor],
  );
  const searchResults: Occurrence[] = useMemo(
    () => (searchQuery.trim() === '' ? [] : searchEvents(data.events, searchQuery)),
    [data.events, searchQuery],
  );

  // The running timer's label changes every second.
  const session = data.focusSession;
  const [clock, setClock] = useState(() => Date.now());
  useEffect(() => {
    if (session?.status !== 'running') return;
    setClock(Date.now());
    const timer = setInterval(() => setClock(Date.now()), FOCUS_TICK_MS);
    return () => clearInterval(timer);
  }, [session?.status]);
  const focusStatus: FocusStatus = session?.status ?? 'none';

  const navigate = useCallback((page: Page) => {
    setActivePage(page);
    if (page === 'settings') setSettingsPage('root');
  }, []);

  const openFocus = useCallback(() => {
    const current = storage.getSnapshot().data;
    if (current.focusSession) return false;
    const now = new Date();
    const projectId = priorityProjectFor(current.priorities, current.projects, now);
    storage.dispatch({
      type: 'focus.start',
      startedAt: now.toISOString(),
      ...(projectId !== undefined ? { projectId } : {}),
    });
    afterFocusOpened(guide, true);
    return true;
  }, [storage, guide]);

  return {
    stored,
    diagnosis,
    eventEdit,
    activePage,
    settingsPage,
    anchor,
    searchOpen,
    searchQuery,
    searchResults,
    textModal,
    whitespaceDisplay,
    whitespace,
    focus: {
      status: focusStatus,
      elapsed: session?.status === 'running' ? formatElapsed(focusElapsedMilliseconds(session, clock)) : '',
      disabled: !stored.loaded || stored.storageError !== '',
    },
    navigate,
    setSettingsPage,
    setWhitespaceDisplay,
    openFocus,
    editProfile: () => setTextModal({ kind: 'profile', value: storage.getSnapshot().data.profileName }),
    closeTextModal: () => setTextModal(null),
    renameProfile: (name: string) => {
      storage.dispatch({ type: 'profile.rename', name });
      setTextModal(null);
    },
    toggleSearch: () => {
      if (searchOpen) setSearchQuery('');
      setSearchOpen(!searchOpen);
    },
    setSearchQuery,
    chooseSearchResult: (key: string) => {
      const occurrence = searchResults.find((o) => `${o.sourceId}@${o.occurrenceDate}` === key);
      if (occurrence) eventEdit.openOccurrence(occurrence);
      setSearchOpen(false);
    },
    retryLoad: () => window.location.reload(),
    // The recovery screen reuses the settings flows without showing their messages.
    restore: () => {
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
    },
    chooseLocation: () => {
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
    },
    exportDiagnostics: () => {
      void diagnostics.exportLogs();
    },
    restart: () => {
      void diagnostics.restart();
    },
    dismissIncident: () => {
      diagnostics.dismissIncident().catch(() => {});
    },
  };
}

export type AppController = ReturnType<typeof useAppController>;
