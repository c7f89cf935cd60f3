// The first-run guide: its fixed definition, the persisted progress and the
// start-up decision of what the guide shows.

import { isRecord } from './objects';

export const TASK_STATUSES = ['not_started', 'in_progress', 'completed', 'skipped'] as const;
export type TaskStatus = (typeof TASK_STATUSES)[number];

export interface GuideRun {
  version: number;
  welcomed: boolean;
  exited: boolean;
  taskStatuses: Record<string, TaskStatus>;
  activeTaskId?: string;
  activeStepIndex?: number;
}

export interface GuideState {
  runs: Record<string, GuideRun>;
  dismissedInvites: string[];
}

export type GuidePage = 'calendar' | 'insights';

export interface GuideStep {
  id: string;
  /** Name of the element mark (data-guide) the step points at. */
  target: string;
  titleKey: string;
  descriptionKey: string;
  actionLabelKey?: string;
}

export interface GuideTask {
  id: string;
  titleKey: string;
  descriptionKey: string;
  page: GuidePage;
  steps: GuideStep[];
}

export interface GuideDefinition {
  id: string;
  version: number;
  kind: 'onboarding';
  titleKey: string;
  descriptionKey: string;
  tasks: GuideTask[];
}

export const GETTING_STARTED_GUIDE: GuideDefinition = {
  id: 'getting-started',
  version: 2,
  kind: 'onboarding',
  titleKey: 'title',
  descriptionKey: 'description',
  tasks: [
    {
      id: 'life-commitment',
      titleKey: 'lifeTitle',
      descriptionKey: 'lifeDescription',
      page: 'calendar',
      steps: [
        {
          id: 'open-life',
          target: 'add-life',
          titleKey: 'steps.openLife.title',
          descriptionKey: 'steps.openLife.description',
          actionLabelKey: 'steps.clickHighlighted',
        },
        {
          id: 'save-life',
          target: 'life-form',
          titleKey: 'steps.saveLife.title',
          descriptionKey: 'steps.saveLife.description',
          actionLabelKey: 'steps.fillAndSave',
        },
      ],
    },
    {
      id: 'focus-record',
      titleKey: 'focusTitle',
      descriptionKey: 'focusDescription',
      page: 'calendar',
      steps: [
        {
          id: 'start-focus',
          target: 'start-focus',
          titleKey: 'steps.startFocus.title',
          descriptionKey: 'steps.startFocus.description',
          actionLabelKey: 'steps.clickHighlighted',
        },
      ],
    },
    {
      id: 'review-results',
      titleKey: 'reviewTitle',
      descriptionKey: 'reviewDescription',
      page: 'insights',
      steps: [
        {
          id: 'focus-insight',
          target: 'focus-insight',
          titleKey: 'steps.focusInsight.title',
          descriptionKey: 'steps.focusInsight.description',
        },
        {
          id: 'life-insight',
          target: 'life-insight',
          titleKey: 'steps.lifeInsight.title',
          descriptionKey: 'steps.lifeInsight.description',
        },
        {
          id: 'whitespace-insight',
          target: 'whitespace-insight',
          titleKey: 'steps.whitespaceInsight.title',
          descriptionKey: 'steps.whitespaceInsight.description',
        },
      ],
    },
  ],
};

/** Key stored in dismissedInvites once the invitation to a guide version is dismissed. */
export function inviteKey(definition: GuideDefinition): string {
  return `${definition.id}:${definition.version}`;
}

export function emptyGuideState(): GuideState {
  return { runs: {}, dismissedInvites: [] };
}

export function newGuideRun(definition: GuideDefinition, welcomed: boolean): GuideRun {
  const taskStatuses: Record<string, TaskStatus> = {};
  for (const task of definition.tasks) taskStatuses[task.id] = 'not_started';
  return { version: definition.version, welcomed, exited: false, taskStatuses };
}

/** The state with a run of the definition's current version, replacing an older one. */
export function ensureGuideRun(state: GuideState, definition: GuideDefinition, welcomed = false): GuideState {
  if (state.runs[definition.id]?.version === definition.version) return state;
  return { ...state, runs: { ...state.runs, [definition.id]: newGuideRun(definition, welcomed) } };
}

function isHandled(status: TaskStatus | undefined): boolean {
  return status === 'completed' || status === 'skipped';
}

export function allTasksHandled(run: GuideRun | undefined, definition: GuideDefinition = GETTING_STARTED_GUIDE): boolean {
  return run !== undefined && definition.tasks.every((task) => isHandled(run.taskStatuses[task.id]));
}

export interface GuideRunSummary {
  status: TaskStatus;
  handled: number;
  total: number;
}

export function summarizeGuideRun(run: GuideRun | undefined, definition: GuideDefinition = GETTING_STARTED_GUIDE): GuideRunSummary {
  const statuses = definition.tasks.map((task) => run?.taskStatuses[task.id] ?? 'not_started');
  const handled = statuses.filter(isHandled).length;
  const total = statuses.length;
  let status: TaskStatus = 'not_started';
  if (statuses.every((s) => s === 'completed')) status = 'completed';
  else if (handled === total) status = 'skipped';
  else if (handled > 0 || statuses.includes('in_progress')) status = 'in_progress';
  return { status, handled, total };
}

function isGuideRun(value: unknown): boolean {
  if (!isRecord(value)) return false;
  if (typeof value.version !== 'number' || typeof value.welcomed !== 'boolean' || typeof value.exited !== 'boolean') {
    return false;
  }
  if (!isRecord(value.taskStatuses)) return false;
  if (!Object.values(value.taskStatuses).every((s) => (TASK_STATUSES as readonly unknown[]).includes(s))) return false;
  if (value.activeTaskId !== undefined && typeof value.activeTaskId !== 'string') return false;
  return value.activeStepIndex === undefined || typeof value.activeStepIndex === 'number';
}

/** The rules a stored guide state must pass for its document to be valid. */
export function isValidGuideState(value: unknown): value is GuideState {
  return (
    isRecord(value) &&
    isRecord(value.runs) &&
    Object.values(value.runs).every(isGuideRun) &&
    Array.isArray(value.dismissedInvites) &&
    value.dismissedInvites.every((invite) => typeof invite === 'string')
  );
}

export type StartupPresentation = 'welcome' | 'checklist' | 'invite';

export interface StartupGuide {
  guideState: GuideState;
  /** Absent when the guide shows nothing at start-up. */
  presentation?: StartupPresentation;
}

/** What start-up found: the loaded document's data, if any, and the legacy store's values. */
export interface StartupGuideInputs {
  document?: { data: { appData?: unknown; guideState?: GuideState } };
  legacy?: { appData?: unknown; guideState?: GuideState | null };
}

/**
 * The guide state to use after loading and what the guide shows first: the
 * welcome on a first start, an invitation for a new guide version or for a
 * user of a version without the guide, or the checklist of an unfinished run.
 */
export function startupGuidePresentation(
  document: StartupGuideInputs['document'] | null | undefined,
  legacy: StartupGuideInputs['legacy'] | null | undefined,
  definition: GuideDefinition = GETTING_STARTED_GUIDE,
): StartupGuide {
  const schedule = document?.data.appData ?? legacy?.appData ?? undefined;
  const storedState = document?.data.guideState ?? legacy?.guideState ?? undefined;
  const hasSchedule = schedule !== undefined && schedule !== null;
  const storedRun = storedState?.runs[definition.id];
  let guideState = ensureGuideRun(storedState ?? emptyGuideState(), definition, hasSchedule);
  const invite = (state: GuideState): StartupGuide =>
    state.dismissedInvites.includes(inviteKey(definition)) ? { guideState: state } : { guideState: state, presentation: 'invite' };

  if (storedState === undefined) {
    if (!hasSchedule) return { guideState, presentation: 'welcome' };
    const run = guideState.runs[definition.id]!;
    guideState = { ...guideState, runs: { ...guideState.runs, [definition.id]: { ...run, welcomed: true, exited: true } } };
    return invite(guideState);
  }
  if (storedRun === undefined || storedRun.version !== definition.version) return invite(guideState);
  const run = guideState.runs[definition.id]!;
  if (run.welcomed && !run.exited && !allTasksHandled(run, definition)) return { guideState, presentation: 'checklist' };
  return { guideState };
}
