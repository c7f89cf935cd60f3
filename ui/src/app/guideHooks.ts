// The only places where the schedule and the guide meet. The frame calls
// these at the moments the guide cares about; the guide controller, which
// comes with the guide layer, supplies the real ones. Until then no guide is
// running, so there is no active task to finish.
export type GuideTaskId = 'life-commitment' | 'focus-record' | 'review-results';

export interface GuideHooks {
  activeTask(): GuideTaskId | null;
  advanceToForm(task: GuideTaskId): void;
  finishActiveTask(outcome: 'completed'): void;
}

export const noGuide: GuideHooks = {
  activeTask: () => null,
  advanceToForm: () => {},
  finishActiveTask: () => {},
};

// Hook 3: a newly started timed focus completes the "focus-record" task.
export function afterFocusOpened(guide: GuideHooks, started: boolean) {
  if (started && guide.activeTask() === 'focus-record') guide.finishActiveTask('completed');
}
