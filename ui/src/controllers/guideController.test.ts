import { describe, expect, it } from 'vitest';
import { emptyGuideState, ensureGuideRun, GETTING_STARTED_GUIDE, type GuideRun, type GuideState, type StartupPresentation, type TaskStatus } from '@core/guide';
import { createGuideController, type GuideController, type GuidePresentation } from './guideController';

// A stand-in for the storage client: only the guide state and the start-up presentation.
function fakeStorage(run: Partial<GuideRun> | null, startup: StartupPresentation | null = null, loaded = true) {
  const base = ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, false);
  let guideState: GuideState =
    run === null ? emptyGuideState() : { ...base, runs: { 'getting-started': { ...base.runs['getting-started']!, ...run } } };
  let state = { loaded, initialGuidePresentation: startup, guideState };
  const listeners = new Set<() => void>();
  return {
    getSnapshot: () => state as never,
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
    setGuideState(next: GuideState | ((current: GuideState) => GuideState)) {
      guideState = typeof next === 'function' ? next(guideState) : next;
      state = { ...state, guideState };
      listeners.forEach((l) => l());
    },
    finishLoading(presentation: StartupPresentation | null) {
      state = { ...state, loaded: true, initialGuidePresentation: presentation };
      listeners.forEach((l) => l());
    },
    run: () => guideState.runs['getting-started'],
    invites: () => guideState.dismissedInvites,
  };
}

type Step = (guide: GuideController) => unknown;
const statuses = (life: TaskStatus, focus: TaskStatus, review: TaskStatus): Record<string, TaskStatus> => ({
  'life-commitment': life,
  'focus-record': focus,
  'review-results': review,
});
const fresh = statuses('not_started', 'not_started', 'not_started');
const shown = (p: Partial<GuidePresentation>): GuidePresentation => ({
  showWelcome: false,
  showChecklist: false,
  spotlightActive: false,
  showInvite: false,
  ...p,
});

describe('guide controller', () => {
  // [what, stored run before, steps, stored run after, presentation after]
  const cases: [string, Partial<GuideRun>, Step[], Partial<GuideRun>, GuidePresentation][] = [
    [
      'starting a task marks it in progress at step 0 and shows its coach mark',
      { welcomed: false, exited: true },
      [(g) => g.startTask('focus-record')],
      { welcomed: true, exited: false, activeTaskId: 'focus-record', activeStepIndex: 0, taskStatuses: statuses('not_started', 'in_progress', 'not_started') },
      shown({ showChecklist: true, spotlightActive: true }),
    ],
    [
      'a hook completes the active task and brings the checklist back',
      { welcomed: true },
      [(g) => g.startTask('focus-record'), (g) => g.finishActiveTask('completed')],
      { welcomed: true, exited: false, taskStatuses: statuses('not_started', 'completed', 'not_started') },
      shown({ showChecklist: true }),
    ],
    [
      'the life task moves to its form step only while its coach mark shows',
      { welcomed: true },
      [(g) => g.advanceToForm('life-commitment'), (g) => g.startTask('life-commitment'), (g) => g.advanceToForm('life-commitment')],
      { welcomed: true, exited: false, activeTaskId: 'life-commitment', activeStepIndex: 1, taskStatuses: statuses('in_progress', 'not_started', 'not_started') },
      shown({ showChecklist: true, spotlightActive: true }),
    ],
    [
      'Next steps through the review and Finish completes it',
      { welcomed: true },
      [(g) => g.startTask('review-results'), (g) => g.nextStep(), (g) => g.nextStep(), (g) => g.nextStep()],
      { welcomed: true, exited: false, taskStatuses: statuses('not_started', 'not_started', 'completed') },
      shown({ showChecklist: true }),
    ],
    [
      'replaying a completed task and skipping it keeps it completed',
      { welcomed: true, taskStatuses: statuses('completed', 'not_started', 'not_started') },
      [(g) => g.startTask('life-commitment'), (g) => g.finishActiveTask('skipped')],
      { welcomed: true, exited: false, taskStatuses: statuses('completed', 'not_started', 'not_started') },
      shown({ showChecklist: true }),
    ],
    [
      'a skipped task replayed before a restart is not completed by a hook after it',
      { welcomed: true, activeTaskId: 'focus-record', activeStepIndex: 0, taskStatuses: statuses('not_started', 'skipped', 'not_started') },
      [(g) => g.finishActiveTask('completed')],
      { welcomed: true, exited: false, taskStatuses: statuses('not_started', 'skipped', 'not_started') },
      shown({ showChecklist: true }),
    ],
    [
      'exit keeps a task in progress and forgets the active step; starting again begins at 0',
      { welcomed: true },
      [(g) => g.startTask('life-commitment'), (g) => g.advanceToForm('life-commitment'), (g) => g.exit()],
      { welcomed: true, exited: true, taskStatuses: statuses('in_progress', 'not_started', 'not_started') },
      shown({}),
    ],
    [
      'open shows the checklist and hides an invitation',
      { welcomed: false, exited: true },
      [(g) => g.open()],
      { welcomed: true, exited: false, taskStatuses: fresh },
      shown({ showChecklist: true }),
    ],
    [
      'a guide that does not exist opens nothing',
      { welcomed: false },
      [(g) => g.open('other'), (g) => g.startTask('no-such-task')],
      { welcomed: false, exited: false, taskStatuses: fresh },
      shown({}),
    ],
    [
      'the welcome after a reset hides everything else',
      { welcomed: true },
      [(g) => g.startTask('focus-record'), (g) => g.presentWelcome()],
      { welcomed: true, exited: false, activeTaskId: 'focus-record', activeStepIndex: 0, taskStatuses: statuses('not_started', 'in_progress', 'not_started') },
      shown({ showWelcome: true }),
    ],
  ];

  it.each(cases)('%s', (_what, before, steps, after, presentation) => {
    const storage = fakeStorage(before);
    const guide = createGuideController(storage);
    for (const step of steps) step(guide);
    expect(storage.run()).toEqual({ version: GETTING_STARTED_GUIDE.version, ...after });
    expect(guide.getSnapshot()).toEqual(presentation);
  });

  it('resumes the life task at its form step and asks for the form', () => {
    const storage = fakeStorage({ welcomed: true, activeTaskId: 'life-commitment', activeStepIndex: 1, taskStatuses: statuses('in_progress', 'not_started', 'not_started') });
    const guide = createGuideController(storage);
    expect(guide.startTask('life-commitment')).toEqual({ page: 'calendar', openLifeForm: true });
    expect(guide.activeStep()?.target).toBe('life-form');
    expect(guide.startTask('focus-record')).toEqual({ page: 'calendar', openLifeForm: false });
  });

  it('takes the start-up presentation once, when loading ends', () => {
    const storage = fakeStorage({ welcomed: false }, null, false);
    const guide = createGuideController(storage);
    expect(guide.getSnapshot()).toEqual(shown({}));
    storage.finishLoading('invite');
    expect(guide.getSnapshot()).toEqual(shown({ showInvite: true }));
    guide.dismissInvite();
    guide.dismissInvite();
    expect(storage.invites()).toEqual(['getting-started:2']);
    // A later change of the document (a restore) does not present anything again.
    storage.finishLoading('welcome');
    expect(guide.getSnapshot()).toEqual(shown({}));
  });

  it('changes nothing without a stored run', () => {
    const storage = fakeStorage(null);
    const guide = createGuideController(storage);
    expect(guide.startTask('focus-record')).toBeUndefined();
    guide.exit();
    guide.nextStep();
    expect(storage.run()).toBeUndefined();
    expect(guide.activeTask()).toBeNull();
  });
});
