// The dialog layers of focus, projects and the weekly priority: each shows its
// dialog while its controller asks for it.
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import { FocusConfirmationDialog } from './focus/FocusConfirmationDialog';
import { FocusLogForm } from './focus/FocusLogForm';
import { FocusTimerDialog } from './focus/FocusTimerDialog';
import { PriorityEditor } from './PriorityEditor';
import { savedPriority } from '@core/priority';
import { ProjectEditor } from './ProjectEditor';

export function FocusLogLayer() {
  const { focus, storage, clock, actions } = useControllers();
  const { showFocus } = useStore(focus);
  const { data } = useStore(storage);
  if (!showFocus) return null;
  return (
    <FocusLogForm
      now={new Date(clock.now())}
      projects={data.projects}
      priorities={data.priorities}
      events={data.events}
      onSave={actions.saveLoggedFocus}
      onClose={focus.closeFocus}
    />
  );
}

export function FocusTimerLayer() {
  const { focus, storage } = useControllers();
  const { showFocusTimer } = useStore(focus);
  const now = useStore(focus.ticker);
  const session = useStore(storage).data.focusSession;
  if (!showFocusTimer || session?.status !== 'running') return null;
  return <FocusTimerDialog session={session} now={now} onEnd={focus.endFocus} onClose={focus.closeFocusTimer} />;
}

export function FocusConfirmationLayer() {
  const { focus, storage } = useControllers();
  const { showFocusConfirmation } = useStore(focus);
  const { data } = useStore(storage);
  const session = data.focusSession;
  if (!showFocusConfirmation || session?.status !== 'pending') return null;
  return (
    <FocusConfirmationDialog
      key={`${session.startedAt}/${session.endedAt}`}
      session={session}
      projects={data.projects}
      events={data.events}
      onContinue={focus.continueFocus}
      onDiscard={focus.discardTimedFocus}
      onSave={focus.saveTimedFocus}
      onClose={focus.closeFocusConfirmation}
    />
  );
}

export function ProjectEditorLayer() {
  const { projects } = useControllers();
  const { projectModal } = useStore(projects);
  if (projectModal === undefined) return null;
  const project = projectModal === 'new' ? undefined : projectModal;
  return (
    <ProjectEditor
      key={project?.id ?? 'new'}
      project={project}
      onSave={projects.saveProject}
      onClose={projects.closeProject}
    />
  );
}

export function PriorityEditorLayer() {
  const { eventEdit, storage } = useControllers();
  const { priorityModal } = useStore(eventEdit);
  const { projects, priorities } = useStore(storage).data;
  if (priorityModal === undefined) return null;
  return (
    <PriorityEditor
      key={priorityModal.weekStart}
      priority={priorityModal}
      saved={savedPriority(priorities, priorityModal.weekStart) !== undefined}
      projects={projects}
      onSave={eventEdit.savePriority}
      onClose={eventEdit.closePriority}
    />
  );
}
