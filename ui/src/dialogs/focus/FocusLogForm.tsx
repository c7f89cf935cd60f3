import { useId, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AlertCircle, History } from 'lucide-react';
import { parseDateKey } from '@core/dates';
import { MIN_LOGGED_FOCUS_MINUTES, focusLogDefaults, isLoggedFocusValid, isWholeMinutes } from '@core/focus';
import { priorityProjectFor } from '@core/priority';
import type { CalendarEvent, Project, WeeklyPriority } from '@core/records';
import { hasOverlap } from '@core/weekLayout';
import { DateEntry } from '../../controls/DateEntry';
import { DurationField } from '../../controls/DurationField';
import { TimeEntry } from '../../controls/TimeEntry';
import type { LoggedFocus } from '../../controllers/focus';
import { Dialog } from '../../frame/Dialog';
import { useDiscardGuard } from '../DiscardGuard';
import { ProjectSelect } from '../ProjectSelect';
import { TextField } from '../../controls/TextField';

type Props = {
  now: Date;
  projects: readonly Project[];
  priorities: readonly WeeklyPriority[];
  events: readonly CalendarEvent[];
  onSave: (record: LoggedFocus) => void;
  onClose: () => void;
};

export function FocusLogForm({ now, projects, priorities, events, onSave, onClose }: Props) {
  const { t } = useTranslation('calendar');
  const ids = { title: useId(), minutes: useId(), project: useId() };
  const titleInput = useRef<HTMLInputElement>(null);
  const [initial] = useState(() => focusLogDefaults(now, t('focusDefault')));
  const [title, setTitle] = useState(initial.title);
  const [date, setDate] = useState(initial.date);
  const [start, setStart] = useState(initial.start);
  const [duration, setDuration] = useState(initial.duration);
  // Until the user picks a project by hand, the project follows the chosen
  // date's weekly priority.
  const [chosenProject, setChosenProject] = useState<string | null>(null);
  const projectId = chosenProject ?? priorityProjectFor(priorities, projects, parseDateKey(date)) ?? '';

  const record: LoggedFocus = {
    title: title.trim(),
    date,
    start,
    duration,
    type: 'focus',
    note: t('focusNote', { count: duration }),
    ...(projectId !== '' ? { projectId } : {}),
  };
  const canSave = isLoggedFocusValid(record);
  const changed =
    title !== initial.title || date !== initial.date || start !== initial.start || duration !== initial.duration || chosenProject !== null;
  const { requestClose, question } = useDiscardGuard(changed, onClose);
  const overlaps = useMemo(
    () => isWholeMinutes(duration) && duration > 0 && hasOverlap(events, undefined, { date, start, duration }),
    [events, date, start, duration],
  );

  return (
    <>
      <Dialog
        title={t('recordFocus')}
        description={t('focusIntro')}
        icon={<History size={22} aria-hidden />}
        onClose={requestClose}
        initialFocus={titleInput}
        className="focus-dialog"
        guide="focus-form"
        testId="focus-log-form"
      >
        <form
          className="focus-form"
          onSubmit={(event) => {
            event.preventDefault();
            if (canSave) onSave(record);
          }}
        >
          <TextField id={ids.title} inputRef={titleInput} label={t('focusTitle')} value={title} onChange={setTitle} />
          <div className="field-row">
            <DateEntry label={t('date')} value={date} onChange={setDate} />
            <TimeEntry label={t('startTime')} value={start} onChange={setStart} />
          </div>
          <div className="field-row">
            <div className="field">
              <label htmlFor={ids.minutes}>{t('focusMinutes')}</label>
              <DurationField id={ids.minutes} value={duration} onChange={setDuration} />
            </div>
            <ProjectSelect
              id={ids.project}
              label={t('project')}
              noneLabel={t('notLinked')}
              value={projectId}
              onChange={setChosenProject}
              projects={projects.filter((p) => !p.archived)}
            />
          </div>
          {overlaps && (
            <p className="form-notice" role="status">
              <AlertCircle size={16} aria-hidden />
              {t('overlap')}
            </p>
          )}
          {!canSave && (
            <p className="form-hint" data-testid="save-blocked">
              {title.trim() === '' ? t('weekTools.needsName') : t('weekTools.needsMinutes', { count: MIN_LOGGED_FOCUS_MINUTES })}
            </p>
          )}
          <div className="dialog-actions">
            <button type="submit" className="button primary" disabled={!canSave}>
              {t('recordThisFocus')}
            </button>
          </div>
        </form>
      </Dialog>
      {question}
    </>
  );
}
