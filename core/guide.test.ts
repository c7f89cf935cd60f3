import { describe, expect, it } from 'vitest';
import {
  GETTING_STARTED_GUIDE as GUIDE,
  allTasksHandled,
  emptyGuideState,
  ensureGuideRun,
  inviteKey,
  isValidGuideState,
  newGuideRun,
  startupGuidePresentation,
  summarizeGuideRun,
} from './guide';
import type { GuideRun, GuideState, TaskStatus } from './guide';
import { defaultAppData } from './records';

function run(statuses: TaskStatus[], fields: Partial<GuideRun> = {}): GuideRun {
  const taskStatuses: Record<string, TaskStatus> = {};
  GUIDE.tasks.forEach((task, i) => {
    if (statuses[i] !== undefined) taskStatuses[task.id] = statuses[i]!;
  });
  return { version: 2, welcomed: true, exited: false, taskStatuses, ...fields };
}

describe('guide definition', () => {
  it('has three tasks with six steps and the invitation key getting-started:2', () => {
    expect(inviteKey(GUIDE)).toBe('getting-started:2');
    expect(GUIDE.tasks.map((t) => [t.id, t.page, t.steps.map((s) => s.target)])).toEqual([
      ['life-commitment', 'calendar', ['add-life', 'life-form']],
      ['focus-record', 'calendar', ['start-focus']],
      ['review-results', 'insights', ['focus-insight', 'life-insight', 'whitespace-insight']],
    ]);
    const actionSteps = GUIDE.tasks.flatMap((t) => t.steps).filter((s) => s.actionLabelKey !== undefined);
    expect(actionSteps.map((s) => s.id)).toEqual(['open-life', 'save-life', 'start-focus']);
  });
});

describe('guide runs', () => {
  it('a new run has every task not started and no active step', () => {
    expect(newGuideRun(GUIDE, true)).toEqual({
      version: 2,
      welcomed: true,
      exited: false,
      taskStatuses: { 'life-commitment': 'not_started', 'focus-record': 'not_started', 'review-results': 'not_started' },
    });
  });

  it('ensureGuideRun keeps a current run and replaces an old version, leaving the rest alone', () => {
    const current: GuideState = { runs: { 'getting-started': run(['completed']), other: run([], { version: 9 }) }, dismissedInvites: ['x:1'] };
    expect(ensureGuideRun(current, GUIDE)).toBe(current);
    const old: GuideState = { ...current, runs: { ...current.runs, 'getting-started': run(['completed'], { version: 1 }) } };
    const ensured = ensureGuideRun(old, GUIDE, true);
    expect(ensured).toEqual({ ...old, runs: { ...old.runs, 'getting-started': newGuideRun(GUIDE, true) } });
    expect(old.runs['getting-started']!.version).toBe(1);
  });

  it.each<[string, TaskStatus[], { status: TaskStatus; handled: number }, boolean]>([
    ['all completed', ['completed', 'completed', 'completed'], { status: 'completed', handled: 3 }, true],
    ['two completed and one skipped', ['completed', 'skipped', 'completed'], { status: 'skipped', handled: 3 }, true],
    ['one completed', ['completed', 'not_started', 'not_started'], { status: 'in_progress', handled: 1 }, false],
    ['one in progress', ['not_started', 'in_progress'], { status: 'in_progress', handled: 0 }, false],
    ['nothing yet, statuses missing', [], { status: 'not_started', handled: 0 }, false],
  ])('%s', (_, statuses, summary, handled) => {
    expect(summarizeGuideRun(run(statuses), GUIDE)).toEqual({ ...summary, total: 3 });
    expect(allTasksHandled(run(statuses), GUIDE)).toBe(handled);
  });

  it('a missing run is not handled and summarizes as not started', () => {
    expect(allTasksHandled(undefined)).toBe(false);
    expect(summarizeGuideRun(undefined, GUIDE)).toEqual({ status: 'not_started', handled: 0, total: 3 });
  });
});

describe('isValidGuideState', () => {
  const good = () => ({ runs: { 'getting-started': { ...run(['completed']), activeTaskId: 'focus-record', activeStepIndex: 0 } }, dismissedInvites: ['getting-started:1'] });
  it.each<[string, (s: any) => void, boolean]>([
    ['a full state', () => {}, true],
    ['runs under unknown ids with unknown tasks', (s) => (s.runs.other = run([], { taskStatuses: { mystery: 'skipped' } })), true],
    ['runs as an array', (s) => (s.runs = []), false],
    ['a missing dismissedInvites', (s) => delete s.dismissedInvites, false],
    ['a number among dismissedInvites', (s) => s.dismissedInvites.push(2), false],
    ['an unknown task status', (s) => (s.runs['getting-started'].taskStatuses['focus-record'] = 'done'), false],
    ['a version given as text', (s) => (s.runs['getting-started'].version = '2'), false],
    ['welcomed missing', (s) => delete s.runs['getting-started'].welcomed, false],
    ['activeTaskId null', (s) => (s.runs['getting-started'].activeTaskId = null), false],
    ['activeStepIndex as text', (s) => (s.runs['getting-started'].activeStepIndex = '0'), false],
    ['a run that is null', (s) => (s.runs['getting-started'] = null), false],
  ])('%s → %s', (_, edit, expected) => {
    const state = good();
    edit(state);
    expect(isValidGuideState(state)).toBe(expected);
  });

  it('rejects a missing state', () => {
    expect(isValidGuideState(undefined)).toBe(false);
  });
});

describe('startupGuidePresentation', () => {
  const schedule = defaultAppData('Guest');
  const doc = (guideState: GuideState) => ({ data: { appData: schedule, guideState } });
  const stateWith = (r: GuideRun | undefined, dismissedInvites: string[] = []): GuideState => ({
    runs: r ? { 'getting-started': r } : {},
    dismissedInvites,
  });

  it('welcomes a first start with no data and stores a fresh unwelcomed run', () => {
    expect(startupGuidePresentation(undefined, { appData: null, guideState: null })).toEqual({
      guideState: { runs: { 'getting-started': newGuideRun(GUIDE, false) }, dismissedInvites: [] },
      presentation: 'welcome',
    });
  });

  it('invites a user of a version without the guide and marks the run welcomed and exited', () => {
    const result = startupGuidePresentation(undefined, { appData: schedule, guideState: null });
    expect(result.presentation).toBe('invite');
    expect(result.guideState.runs['getting-started']).toEqual({ ...newGuideRun(GUIDE, true), welcomed: true, exited: true });
  });

  it.each<[string, GuideState, string | undefined]>([
    ['a state without a run', stateWith(undefined), 'invite'],
    ['a state without a run, invitation dismissed', stateWith(undefined, ['getting-started:2']), undefined],
    ['a version-1 run', stateWith(run(['completed'], { version: 1 })), 'invite'],
    ['a version-1 run, version-1 invitation dismissed', stateWith(run([], { version: 1 }), ['getting-started:1']), 'invite'],
    ['a version-1 run, invitation dismissed', stateWith(run([], { version: 1 }), ['getting-started:2']), undefined],
    ['an unfinished welcomed run', stateWith(run(['completed'])), 'checklist'],
    ['an unfinished exited run', stateWith(run(['completed'], { exited: true })), undefined],
    ['an unwelcomed run (welcome left unanswered)', stateWith(run([], { welcomed: false })), undefined],
    ['a run with every task handled', stateWith(run(['completed', 'skipped', 'skipped'])), undefined],
  ])('%s → %s', (_, stored, presentation) => {
    const result = startupGuidePresentation(doc(stored), undefined);
    expect(result.presentation).toBe(presentation);
    expect(result.guideState.runs['getting-started']!.version).toBe(2);
    expect(result.guideState.dismissedInvites).toEqual(stored.dismissedInvites);
    expect('presentation' in result).toBe(presentation !== undefined);
  });

  it('prefers the document over the legacy values', () => {
    const legacy = { appData: schedule, guideState: stateWith(run(['completed'])) };
    const fromDocument = startupGuidePresentation(doc(stateWith(run(['completed'], { exited: true }))), legacy);
    expect(fromDocument.presentation).toBeUndefined();
    expect(startupGuidePresentation(undefined, legacy).presentation).toBe('checklist');
  });

  it('replaces an old run by a welcomed one when a schedule exists', () => {
    const result = startupGuidePresentation(doc(stateWith(run(['completed'], { version: 1 }))), undefined);
    expect(result.guideState.runs['getting-started']).toEqual(newGuideRun(GUIDE, true));
  });

  it('does not change the stored state it was given', () => {
    const stored = stateWith(run(['completed'], { version: 1 }));
    const copy = structuredClone(stored);
    startupGuidePresentation(doc(stored), undefined);
    expect(stored).toEqual(copy);
    expect(emptyGuideState()).toEqual({ runs: {}, dismissedInvites: [] });
  });
});
