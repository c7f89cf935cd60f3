import { useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Target } from 'lucide-react';
import type { Project, WeeklyPriority } from '@core/records';
import { Dialog } from '../frame/Dialog';
import { ProjectSelect } from './ProjectSelect';
import { TextField } from '../controls/TextField';

type Props = {
  priority: WeeklyPriority;
  projects: readonly Project[];
  onSave: (priority: WeeklyPriority) => void;
  onClose: () => void;
};

export function PriorityEditor({ priority, projects, onSave, onClose }: Props) {
  const { t } = useTranslation('calendar');
  const ids = { title: useId(), project: useId() };
  const titleInput = useRef<HTMLInputElement>(null);
  const linked = projects.find((p) => p.id === priority.projectId);
  const [title, setTitle] = useState(priority.title);
  const [projectId, setProjectId] = useState(linked?.id ?? '');
  const canSave = title.trim() !== '';

  return (
    <Dialog
      title={t('priorityModalTitle')}
      description={t('priorityModalIntro')}
      icon={<Target size={22} aria-hidden />}
      onClose={onClose}
      initialFocus={titleInput}
      className="focus-dialog"
      testId="priority-editor"
    >
      <form
        className="focus-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (!canSave) return;
          const { projectId: _old, ...rest } = priority;
          onSave({ ...rest, title: title.trim(), ...(projectId !== '' ? { projectId } : {}) });
        }}
      >
        <TextField id={ids.title} inputRef={titleInput} label={t('priorityContent')} value={title} onChange={setTitle} />
        <ProjectSelect
          id={ids.project}
          label={t('priorityProject')}
          noneLabel={t('priorityNoProject')}
          value={projectId}
          onChange={setProjectId}
          projects={projects}
          keepArchivedId={linked?.archived ? linked.id : undefined}
        />
        <div className="dialog-actions">
          <button type="submit" className="button primary" disabled={!canSave}>
            {t('savePriority')}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
