// The places where the schedule and the guide meet. The frame calls these at
// the moments the guide cares about; the guide controller is the real one.
export type GuideTaskId = 'life-commitment' | 'focus-record' | 'review-results';

export interface GuideHooks {
  /** The stored active task, so a task left from an earlier run still completes. */
  activeTask(): GuideTaskId | null;
  advanceToForm(task: GuideTaskId): void;
  finishActiveTask(outcome: 'completed' | 'skipped'): void;
  /** Show the checklist again (the settings page's guide row, the welcome's start). */
  open(guideId?: string): void;
  /** Show the welcome (after all data was deleted). */
  presentWelcome(): void;
}

export const noGuide: GuideHooks = {
  activeTask: () => null,
  advanceToForm: () => {},
  finishActiveTask: () => {},
  open: () => {},
  presentWelcome: () => {},
};

// A newly started timed focus completes the "focus-record" task.
export function afterFocusOpened(guide: GuideHooks, started: boolean) {
  if (started && guide.activeTask() === 'focus-record') guide.finishActiveTask('completed');
}
