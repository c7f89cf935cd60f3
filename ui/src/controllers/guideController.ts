import {
  GETTING_STARTED_GUIDE,
  inviteKey,
  type GuideDefinition,
  type GuidePage,
  type GuideRun,
  type GuideState,
  type GuideStep,
  type GuideTask,
  type StartupPresentation,
  type TaskStatus,
} from '@core/guide';
import type { StorageClient } from '../storage';
import type { GuideHooks, GuideTaskId } from './guide';
import { createStore, type ReadableStore } from './store';

/** What the guide layer draws; held for the run, never saved. */
export interface GuidePresentation {
  showWelcome: boolean;
  showChecklist: boolean;
  /** A step's coach mark is shown. */
  spotlightActive: boolean;
  showInvite: boolean;
}

export interface GuideTaskStart {
  page: GuidePage;
  /** The task resumes at its form step, so the form must be open for the coach mark to find it. */
  openLifeForm: boolean;
}

export interface GuideController extends GuideHooks, ReadableStore<GuidePresentation> {
  definition: GuideDefinition;
  run(): GuideRun | undefined;
  activeTaskDefinition(): GuideTask | undefined;
  activeStep(): GuideStep | undefined;
  startTask(taskId: string): GuideTaskStart | undefined;
  finishActiveTask(status: 'completed' | 'skipped'): void;
  nextStep(): void;
  exit(): void;
  dismissInvite(): void;
  viewInvite(): void;
}

type GuideStorage = Pick<StorageClient, 'getSnapshot' | 'subscribe' | 'setGuideState'>;

const HIDDEN: GuidePresentation = { showWelcome: false, showChecklist: false, spotlightActive: false, showInvite: false };

function isHandled(status: TaskStatus | undefined): boolean {
  return status === 'completed' || status === 'skipped';
}

function withoutActiveTask(run: GuideRun): GuideRun {
  const { activeTaskId: _task, activeStepIndex: _step, ...rest } = run;
  return rest;
}

export function createGuideController(storage: GuideStorage, definition: GuideDefinition = GETTING_STARTED_GUIDE): GuideController {
  const presentation = createStore<GuidePresentation>(HIDDEN);
  const show = (change: Partial<GuidePresentation>) => presentation.set((p) => ({ ...p, ...change }));

  // The start-up presentation is taken once, when loading ends; a later
  // restore or reset does not compute it again.
  let presented = false;
  const takeStartup = () => {
    const { loaded, initialGuidePresentation } = storage.getSnapshot();
    if (presented || !loaded) return;
    presented = true;
    applyStartup(initialGuidePresentation);
  };
  const applyStartup = (startup: StartupPresentation | null) =>
    show({ showWelcome: startup === 'welcome', showChecklist: startup === 'checklist', showInvite: startup === 'invite' });
  const unsubscribe = storage.subscribe(() => {
    takeStartup();
    if (presented) unsubscribe();
  });
  takeStartup();

  const run = () => storage.getSnapshot().guideState.runs[definition.id];
  const updateRun = (change: (run: GuideRun) => GuideRun) =>
    storage.setGuideState((state: GuideState) => {
      const current = state.runs[definition.id];
      if (current === undefined) return state;
      return { ...state, runs: { ...state.runs, [definition.id]: change(current) } };
    });
  const taskOf = (id: string | undefined) => definition.tasks.find((task) => task.id === id);
  const activeTaskDefinition = () => taskOf(run()?.activeTaskId);

  const finishActiveTask = (status: 'completed' | 'skipped') => {
    updateRun((current) => {
      const id = current.activeTaskId;
      if (id === undefined) return current;
      // Replaying a task is decided by what is stored, so it holds across a restart.
      const replay = isHandled(current.taskStatuses[id]);
      const next = withoutActiveTask(current);
      return replay ? next : { ...next, taskStatuses: { ...current.taskStatuses, [id]: status } };
    });
    show({ spotlightActive: false, showChecklist: true });
  };

  const open = (guideId: string = definition.id) => {
    if (guideId !== definition.id) return;
    updateRun((current) => ({ ...current, welcomed: true, exited: false }));
    show({ showInvite: false, showWelcome: false, showChecklist: true });
  };

  const dismissInvite = () => {
    const key = inviteKey(definition);
    storage.setGuideState((state: GuideState) =>
      state.dismissedInvites.includes(key) ? state : { ...state, dismissedInvites: [...state.dismissedInvites, key] },
    );
    show({ showInvite: false });
  };

  return {
    definition,
    getSnapshot: presentation.getSnapshot,
    subscribe: presentation.subscribe,
    run,
    activeTaskDefinition,
    activeStep() {
      const task = activeTaskDefinition();
      return task?.steps[run()?.activeStepIndex ?? 0];
    },
    activeTask: () => (run()?.activeTaskId as GuideTaskId | undefined) ?? null,

    startTask(taskId) {
      const current = run();
      const task = taskOf(taskId);
      if (current === undefined || task === undefined) return undefined;
      const replay = isHandled(current.taskStatuses[taskId]);
      const resumes = current.activeTaskId === taskId && current.taskStatuses[taskId] === 'in_progress';
      const step = resumes ? (current.activeStepIndex ?? 0) : 0;
      show({ showChecklist: true, spotlightActive: true });
      updateRun((r) => ({
        ...r,
        welcomed: true,
        exited: false,
        activeTaskId: taskId,
        activeStepIndex: step,
        taskStatuses: replay ? r.taskStatuses : { ...r.taskStatuses, [taskId]: 'in_progress' },
      }));
      return { page: task.page, openLifeForm: step === 1 && taskId === 'life-commitment' };
    },

    advanceToForm(taskId) {
      if (!presentation.getSnapshot().spotlightActive) return;
      const current = run();
      if (current?.activeTaskId !== taskId || (current.activeStepIndex ?? 0) !== 0) return;
      updateRun((r) => ({ ...r, activeStepIndex: 1 }));
    },

    finishActiveTask,

    nextStep() {
      const current = run();
      const task = activeTaskDefinition();
      if (current === undefined || task === undefined) return;
      const index = current.activeStepIndex ?? 0;
      if (index >= task.steps.length - 1) {
        finishActiveTask('completed');
        return;
      }
      updateRun((r) => ({ ...r, activeStepIndex: index + 1 }));
    },

    exit() {
      updateRun((current) => ({ ...withoutActiveTask(current), welcomed: true, exited: true }));
      show({ showWelcome: false, showChecklist: false, spotlightActive: false });
    },

    open,
    dismissInvite,
    viewInvite() {
      dismissInvite();
      open();
    },

    presentWelcome() {
      show({ showWelcome: true, showChecklist: false, showInvite: false, spotlightActive: false });
    },
  };
}
