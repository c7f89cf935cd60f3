// A change taken in from another device may remove the very record an open
// dialog is editing. Such a dialog is closed with a quiet word why; dialogs
// whose record is still there stay open as they are.

import type { AppData } from '@core/records';
import type { StorageState } from '../storage';
import type { EventEditController } from './eventEdit';
import type { ProjectController } from './projects';
import { createStore, type ReadableStore } from './store';

export type VanishedKind = 'event' | 'project' | 'priority';

export interface VanishedState {
  /** The dialogs closed by the last change from another device, until dismissed. */
  closed: VanishedKind[];
}

export interface VanishedRecords extends ReadableStore<VanishedState> {
  dismiss(): void;
  dispose(): void;
}

export interface VanishedRecordsOptions {
  storage: ReadableStore<StorageState>;
  eventEdit: EventEditController;
  projects: ProjectController;
}

// Gone means it was there before the change and is not after it; a new,
// never saved record is not gone.
const goneFrom = <T>(before: readonly T[], after: readonly T[], matches: (record: T) => boolean) =>
  before.some(matches) && !after.some(matches);

function closeVanished(before: AppData, after: AppData, { eventEdit, projects }: VanishedRecordsOptions): VanishedKind[] {
  const closed: VanishedKind[] = [];
  const { eventModal, priorityModal } = eventEdit.getSnapshot();
  const eventId = eventModal?.source?.id ?? eventModal?.initial.sourceId ?? eventModal?.initial.id;
  if (eventId !== undefined && goneFrom(before.events, after.events, (e) => e.id === eventId)) {
    eventEdit.closeEvent();
    closed.push('event');
  }
  const { projectModal } = projects.getSnapshot();
  if (typeof projectModal === 'object' && goneFrom(before.projects, after.projects, (p) => p.id === projectModal.id)) {
    projects.closeProject();
    closed.push('project');
  }
  const week = priorityModal?.weekStart;
  if (week !== undefined && goneFrom(before.priorities, after.priorities, (p) => p.weekStart === week)) {
    eventEdit.closePriority();
    closed.push('priority');
  }
  return closed;
}

export function followVanishedRecords(options: VanishedRecordsOptions): VanishedRecords {
  const { storage } = options;
  const store = createStore<VanishedState>({ closed: [] });
  let seen = storage.getSnapshot();
  const unsubscribe = storage.subscribe(() => {
    const before = seen;
    seen = storage.getSnapshot();
    // Only data from another device: a record deleted here closes its own dialog.
    if ((seen.outsideChanges ?? 0) === (before.outsideChanges ?? 0) || seen.data === before.data) return;
    const closed = closeVanished(before.data, seen.data, options);
    if (closed.length > 0) store.set({ closed });
  });
  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    dismiss: () => store.set((state) => (state.closed.length === 0 ? state : { closed: [] })),
    dispose: unsubscribe,
  };
}
