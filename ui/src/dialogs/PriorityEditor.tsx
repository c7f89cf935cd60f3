import { useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Target } from 'lucide-react';
import type { Project, WeeklyPriority } from '@core/records';
import { Dialog } from '../frame/Dialog';
import { ProjectSelect } from './ProjectSelect';
import { TextField } from '../controls/TextField';
import { useDiscardGuard } from './DiscardGuard';

type Props = {
  priority: WeeklyPriority;
  /** False while the week has only the unsaved default: its text is a placeholder, not a value. */
  saved?: boolean;
  projects: readonly Project[];
  onSave: (priority: WeeklyPriority) => void;
  onClose: () => void;
};

export function PriorityEditor({ priority, saved = true, projects, onSave, onClose }: Props) {
  const { t } = useTranslation('calendar');
  const ids = { title: useId(), project: useId() };
  const titleInput = useRef<HTMLInputElement>(null);
  const linked = projects.find((p) => p.id === priority.projectId);
  const openedTitle = saved ? priority.title : '';
  const [title, setTitle] = useState(openedTitle);
  const [projectId, setProjectId] = useState(linked?.id ?? '');
  const canSave = title.trim() !== '';
  const { requestClose, question } = useDiscardGuard(title !== openedTitle || projectId !== (linked?.id ?? ''), onClose);

  return (
    <>
      <Dialog
        title={t('priorityModalTitle')}
        description={t('priorityModalIntro')}
        icon={<Target size={22} aria-hidden />}
        onClose={requestClose}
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
          <TextField id={ids.title} inputRef={titleInput} label={t('priorityContent')}
            value={title}
            placeholder={saved ? undefined : priority.title}
            onChange={setTitle}
          />
          <ProjectSelect
            id={ids.project}
            label={t('priorityProject')}
            noneLabel={t('priorityNoProject')}
            value={projectId}
            onChange={setProjectId}
            projects={projects}
            keepArchivedId={linked?.archived ? linked.id : undefined}
          />
          {!canSave && (
            <p className="form-hint" data-testid="save-blocked">
              {t('weekTools.needsName')}
            </p>
          )}
          <div className="dialog-actions">
            <button type="submit" className="button primary" disabled={!canSave}>
              {t('savePriority')}
            </button>
          </div>
        </form>
      </Dialog>
      {question}
    </>
  );
}
