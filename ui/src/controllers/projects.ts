import { randomId, type IdSource } from '@core/ids';
import { projectPalette } from '@core/projects';
import type { Project } from '@core/records';
import type { Dispatch } from '@core/reducer';
import type { Clock } from './clock';
import { createStore, type ReadableStore } from './store';

/** The project editor: closed, open on a new project, or open on a stored one. */
export type ProjectModal = undefined | 'new' | Project;

export interface ProjectState {
  projectModal: ProjectModal;
}

export interface ProjectController extends ReadableStore<ProjectState> {
  addProject(): void;
  editProject(project: Project): void;
  /** Archives an active project, restores an archived one. */
  archiveProject(project: Project): void;
  /** Asks first; linked focus records are kept. */
  deleteProject(project: Project): void;
  saveProject(name: string, description: string, color: string): void;
  closeProject(): void;
}

export interface ProjectControllerOptions {
  dispatch: Dispatch;
  clock: Clock;
  /** Texts of the `projects` namespace in the interface language of the moment. */
  translate: (key: string, options?: Record<string, unknown>) => string;
  confirm: (message: string) => boolean;
  newId?: IdSource;
}

export function createProjectController(options: ProjectControllerOptions): ProjectController {
  const { dispatch, clock, translate, confirm, newId = randomId } = options;
  const store = createStore<ProjectState>({ projectModal: undefined });
  const close = () => store.set((s) => (s.projectModal === undefined ? s : { projectModal: undefined }));

  return {
    getSnapshot: store.getSnapshot,
    subscribe: store.subscribe,
    addProject: () => store.set({ projectModal: 'new' }),
    editProject: (project) => store.set({ projectModal: project }),
    archiveProject: (project) => dispatch({ type: 'project.toggleArchive', projectId: project.id }),
    deleteProject(project) {
      if (!confirm(translate('deleteConfirm', { name: project.name }))) return;
      dispatch({ type: 'project.delete', projectId: project.id });
    },
    saveProject(name, description, color) {
      const modal = store.getSnapshot().projectModal;
      const fields = { name: name.trim(), description: description.trim(), color: color || projectPalette[0] };
      if (modal === undefined || fields.name === '') return;
      const project: Project =
        modal === 'new'
          ? { id: newId(), ...fields, archived: false, createdAt: new Date(clock.now()).toISOString() }
          : { ...modal, ...fields };
      dispatch({ type: 'project.save', project });
      close();
    },
    closeProject: close,
  };
}
