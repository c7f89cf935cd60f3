import { createContext, useContext, type ReactNode } from 'react';
import { parseDateKey, toDateKey } from '@core/dates';
import type { DateKey, EventDraft, Occurrence, TimeOfDay } from '@core/records';
import type { DiagnosticsClient } from '../diagnostics/diagnosticsClient';
import type { StorageClient } from '../storage';
import { translate } from '../i18n';
import { createEventEditController, type EventEditController } from './eventEdit';
import { createAboutController, type AboutController, type AboutOptions } from './about';
import { systemClock, type Clock } from './clock';
import { createFocusController, type FocusController, type LoggedFocus } from './focus';
import { afterFocusOpened } from './guide';
import { createGuideController, type GuideController } from './guideController';
import { createNavigation, type Navigation } from './navigation';
import { createProjectController, type ProjectController } from './projects';
import { createSearch, type Search } from './search';
import { createSettingsController, type AskUser, type SettingsController } from './settings';
import { createHistoryController, type HistoryController } from './history';
import { createBlockMoveController, type BlockMoveController } from './blockMoves';
import { createShortcutSheet, type ShortcutSheet } from './shortcuts';
import { createLifeController, type LifeController } from './life';
import { followVanishedRecords, type VanishedRecords } from './vanishedRecords';
import { createNoticeSender, type NoticeSender } from '../host/notifications';
import { noonOfDateKey } from '@core/focus';

export interface Controllers {
  storage: StorageClient;
  diagnostics: DiagnosticsClient;
  clock: Clock;
  navigation: Navigation;
  search: Search;
  eventEdit: EventEditController;
  focus: FocusController;
  projects: ProjectController;
  guide: GuideController;
  settings: SettingsController;
  about: AboutController;
  life: LifeController;
  /** The frame's events that join several controllers (the guide hooks among them). */
  actions: FrameActions;
  /** Undo and redo; every dispatch through `storage` above is recorded here. */
  history: HistoryController;
  blockMoves: BlockMoveController;
  shortcutSheet: ShortcutSheet;
  /** Dialogs closed because another device removed their record. */
  vanished: VanishedRecords;
}

export interface FrameActions {
  /** A focus button: starts or opens focus; a new timed focus completes the guide's focus task. */
  openFocus(projectId?: string): boolean;
  /** Save from the focus log form; a saved record completes the guide's focus task. */
  saveLoggedFocus(record: LoggedFocus): boolean;
  /** A new life commitment from the week page; the guide moves on to the form. */
  newEvent(date: DateKey, start?: TimeOfDay, duration?: number): void;
  /** Save from the event editor; a newly created life commitment completes the guide's task. */
  saveEvent(form: EventDraft): boolean;
  chooseSearchResult(occurrence: Occurrence): void;
  /** A task chosen in the guide's checklist: go to its page with a clean surface. */
  startGuideTask(taskId: string): void;
}

export interface ControllerOptions {
  storage: StorageClient;
  diagnostics: DiagnosticsClient;
  clock?: Clock;
  guide?: GuideController;
  now?: Date;
  /** The platform's yes/no box (window.confirm by default). */
  confirm?: (message: string) => boolean;
  /** The yes/no question of the data actions; `confirm` by default. */
  ask?: AskUser;
  /** How the update check reaches the download server. */
  fetch?: AboutOptions['fetch'];
  /** Where desktop notifications go (the host's or the browser's by default). */
  notify?: NoticeSender;
}

// Built once at start-up, beside the two clients, never inside a render.
export function createControllers(options: ControllerOptions): Controllers {
  const { diagnostics, clock = systemClock } = options;
  const history = createHistoryController(options.storage);
  // Every controller and page dispatches through the history, so each change is a step.
  const storage: StorageClient = { ...options.storage, dispatch: history.dispatch };
  const guide = options.guide ?? createGuideController(storage);
  const navigation = createNavigation(options.now ?? new Date(clock.now()));
  const search = createSearch();
  const eventEdit = createEventEditController({
    dispatch: (action) => storage.dispatch(action),
    getEvents: () => storage.getSnapshot().data.events,
  });
  const confirm = options.confirm ?? ((message: string) => window.confirm(message));
  const focus = createFocusController({
    storage,
    clock,
    setAnchor: navigation.setAnchor,
    translate: (key, values) => translate(key, { ns: 'calendar', ...values }),
    confirm,
  });
  const projects = createProjectController({
    dispatch: (action) => storage.dispatch(action),
    clock,
    translate: (key, values) => translate(key, { ns: 'projects', ...values }),
    confirm,
  });
  const settings = createSettingsController({
    storage,
    diagnostics,
    guide,
    ask: options.ask ?? confirm,
    text: (key, values) => translate(key, { ns: 'settings', ...values }),
  });
  const about = createAboutController({ diagnostics, fetch: options.fetch });
  const blockMoves = createBlockMoveController({
    dispatch: history.dispatch,
    getEvents: () => storage.getSnapshot().data.events,
  });
  const shortcutSheet = createShortcutSheet();
  const vanished = followVanishedRecords({ storage, eventEdit, projects });
  const showWeek = (date: string) => {
    navigation.setAnchor(noonOfDateKey(date));
    navigation.navigate('calendar');
  };
  // The host calls this when a notification is clicked.
  (globalThis as { __wendmoorShowWeek?: (date: string) => void }).__wendmoorShowWeek = showWeek;
  const life = createLifeController({
    storage,
    clock,
    translate: (key, values) => translate(key, { ns: 'calendar', ...values }),
    notify: options.notify ?? createNoticeSender(showWeek),
    endFocusAt: (endedAt) => focus.endFocusAt(endedAt),
  });

  const actions: FrameActions = {
    openFocus(projectId) {
      const started = focus.openFocusEntry(projectId);
      afterFocusOpened(guide, started);
      return started;
    },
    saveLoggedFocus(record) {
      const saved = focus.saveLoggedFocus(record);
      if (saved && guide.activeTask() === 'focus-record') guide.finishActiveTask('completed');
      return saved;
    },
    newEvent(date, start, duration) {
      eventEdit.openLifeDraft(date, start, duration);
      guide.advanceToForm('life-commitment');
    },
    saveEvent(form) {
      const created = eventEdit.saveEvent(form);
      if (created && guide.activeTask() === 'life-commitment') guide.finishActiveTask('completed');
      return created;
    },
    chooseSearchResult(occurrence) {
      // The week moves first, so the editor opens over the result's own week.
      navigation.setAnchor(parseDateKey(occurrence.date));
      eventEdit.openOccurrence(occurrence);
      search.close();
    },
    startGuideTask(taskId) {
      const start = guide.startTask(taskId);
      if (start === undefined) return;
      navigation.navigate(start.page);
      eventEdit.resetTaskSurface();
      focus.resetTaskSurface();
      if (start.openLifeForm) eventEdit.openLifeDraft(toDateKey(new Date(clock.now())));
    },
  };

  return {
    storage,
    diagnostics,
    clock,
    navigation,
    search,
    eventEdit,
    focus,
    projects,
    guide,
    settings,
    about,
    actions,
    history,
    blockMoves,
    shortcutSheet,
    life,
    vanished,
  };
}

const ControllersContext = createContext<Controllers | null>(null);

export function ControllersProvider({ controllers, children }: { controllers: Controllers; children: ReactNode }) {
  return <ControllersContext.Provider value={controllers}>{children}</ControllersContext.Provider>;
}

/** The controllers, or null for a part drawn on its own (a page under test). */
export function useOptionalControllers(): Controllers | null {
  return useContext(ControllersContext);
}

export function useControllers(): Controllers {
  const controllers = useContext(ControllersContext);
  if (controllers === null) throw new Error('useControllers outside ControllersProvider');
  return controllers;
}
