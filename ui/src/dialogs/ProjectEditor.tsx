import { useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Check, FolderOpen } from 'lucide-react';
import { projectPalette } from '@core/projects';
import type { Project } from '@core/records';
import { Dialog } from '../frame/Dialog';
import { TextField } from '../controls/TextField';
import { useDiscardGuard } from './DiscardGuard';

type Props = {
  /** The edited project; undefined for a new one. */
  project?: Project;
  onSave: (name: string, description: string, color: string) => void;
  onClose: () => void;
};

export function ProjectEditor({ project, onSave, onClose }: Props) {
  const { t } = useTranslation('projects');
  const ids = { name: useId(), goal: useId(), color: useId() };
  const nameInput = useRef<HTMLInputElement>(null);
  const [name, setName] = useState(project?.name ?? '');
  const [goal, setGoal] = useState(project?.description ?? '');
  // A stored colour outside the palette stays until another swatch is chosen.
  const [color, setColor] = useState<string>(project?.color ?? projectPalette[0]);
  const canSave = name.trim() !== '';
  const changed = name !== (project?.name ?? '') || goal !== (project?.description ?? '') || color !== (project?.color ?? projectPalette[0]);
  const { requestClose, question } = useDiscardGuard(changed, onClose);

  return (
    <>
      <Dialog
        title={project ? t('editProject') : t('newProject')}
        description={t('modalIntro')}
        icon={<FolderOpen size={22} aria-hidden />}
        onClose={requestClose}
        initialFocus={nameInput}
        className="focus-dialog"
        testId="project-editor"
      >
        <form
          className="focus-form"
          onSubmit={(event) => {
            event.preventDefault();
            if (canSave) onSave(name.trim(), goal.trim(), color);
          }}
        >
          <TextField id={ids.name} inputRef={nameInput} label={t('projectName')} value={name} onChange={setName} />
          <div className="field">
            <label htmlFor={ids.goal}>{t('projectGoal')}</label>
            <textarea id={ids.goal} className="text-input" rows={3} value={goal} onChange={(event) => setGoal(event.target.value)} />
          </div>
          <div className="field" role="group" aria-labelledby={ids.color}>
            <span id={ids.color} className="control-label">
              {t('projectColor')}
            </span>
            <div className="swatches">
              {projectPalette.map((swatch) => (
                <button
                  key={swatch}
                  type="button"
                  className="swatch"
                  aria-label={t('chooseColor', { color: swatch })}
                  aria-pressed={color === swatch}
                  style={{ backgroundColor: swatch }}
                  onClick={() => setColor(swatch)}
                >
                  {color === swatch && <Check size={14} aria-hidden />}
                </button>
              ))}
            </div>
          </div>
          {!canSave && (
            <p className="form-hint" data-testid="save-blocked">
              {t('weekTools.needsName', { ns: 'calendar' })}
            </p>
          )}
          <div className="dialog-actions">
            <button type="submit" className="button primary" disabled={!canSave}>
              {t('saveProject')}
            </button>
          </div>
        </form>
      </Dialog>
      {question}
    </>
  );
}
