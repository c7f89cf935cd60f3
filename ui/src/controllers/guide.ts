// The only places where the schedule and the guide meet. The frame calls
// these at the moments the guide cares about; the guide controller supplies
// the real ones. Without it no guide runs, so there is no task to finish.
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
