import { priorityProjectFor } from '@core/priority';
import type { StorageClient } from '../storage';
import type { Clock } from './clock';

export interface FocusController {
  /**
   * The focus buttons' action: start a timed focus when there is no session,
   * optionally for a project. True only when a new session was started.
   */
  openFocusEntry(projectId?: string): boolean;
  /** Close the focus dialogs, so a guide task starts on a clean surface. */
  resetTaskSurface(): void;
}

export function createFocusController(storage: StorageClient, clock: Clock): FocusController {
  return {
    openFocusEntry(projectId) {
      const current = storage.getSnapshot().data;
      if (current.focusSession) return false;
      const now = new Date(clock.now());
      const project = projectId ?? priorityProjectFor(current.priorities, current.projects, now);
      storage.dispatch({
        type: 'focus.start',
        startedAt: now.toISOString(),
        ...(project !== undefined ? { projectId: project } : {}),
      });
      return true;
    },
    resetTaskSurface() {},
  };
}
