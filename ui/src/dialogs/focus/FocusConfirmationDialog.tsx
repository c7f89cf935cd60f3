import { useId, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AlertCircle, CheckCircle2 } from 'lucide-react';
import { checkTimedFocus, formatElapsed, localDateTimeValue, parseLocalDateTime } from '@core/focus';
import type { CalendarEvent, FocusSession, Project, Timestamp } from '@core/records';
import { hasOverlap } from '@core/weekLayout';
import { Dialog } from '../../frame/Dialog';
import type { TimedFocusResult } from '../../controllers/focus';
import { ProjectSelect } from '../ProjectSelect';
import { formatDateTime } from './formatDateTime';
import { LongFocusWarning } from './FocusTimerDialog';
import { TextField } from '../../controls/TextField';

type Props = {
  session: Extract<FocusSession, { status: 'pending' }>;
  projects: readonly Project[];
  events: readonly CalendarEvent[];
  onContinue: () => void;
  onDiscard: () => void;
  onSave: (result: TimedFocusResult) => void;
  onClose: () => void;
};

export function FocusConfirmationDialog({ session, projects, events, onContinue, onDiscard, onSave, onClose }: Props) {
  const { t, i18n } = useTranslation('calendar');
  const ids = { title: useId(), project: useId(), start: useId(), end: useId() };
  const titleInput = useRef<HTMLInputElement>(null);
  const linked = session.projectId === undefined ? undefined : projects.find((p) => p.id === session.projectId);
  const projectRemoved = session.projectId !== undefined && linked === undefined;

  const [title, setTitle] = useState(session.title ?? t('focusDefault'));
  const [projectId, setProjectId] = useState(linked?.id ?? '');
  const [adjusting, setAdjusting] = useState(false);
  const [startedAt, setStartedAt] = useState<Timestamp>(session.startedAt);
  const [endedAt, setEndedAt] = useState<Timestamp>(session.endedAt);
  const [startText, setStartText] = useState(() => localDateTimeValue(session.startedAt));
  const [endText, setEndText] = useState(() => localDateTimeValue(session.endedAt));

  const check = checkTimedFocus(startedAt, endedAt);
  const overlaps = useMemo(
    () => check.candidate !== undefined && hasOverlap(events, undefined, check.candidate),
    [events, check.candidate?.date, check.candidate?.start, check.candidate?.duration],
  );
  const canSave = title.trim() !== '' && check.valid;

  // A text that does not read as a date and time leaves that end as it was.
  const adjust = (text: string, setText: (v: string) => void, setTime: (v: Timestamp) => void) => {
    setText(text);
    const parsed = parseLocalDateTime(text);
    if (parsed !== undefined) setTime(parsed);
  };

  const save = () => {
    if (!canSave) return;
    onSave({
      title: title.trim(),
      ...(projectId !== '' ? { projectId } : {}),
      startedAt,
      endedAt,
      durationMinutes: check.durationMinutes,
    });
  };

  return (
    <Dialog
      title={t('confirmFocus')}
      description={t('confirmFocusIntro')}
      icon={<CheckCircle2 size={22} aria-hidden />}
      onClose={onClose}
      initialFocus={titleInput}
      className="focus-dialog"
      guide="focus-confirmation"
      testId="focus-confirmation"
    >
      <form
        className="focus-form"
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        <dl className="focus-summary">
          <div>
            <dt>{t('startedAt')}</dt>
            <dd>{formatDateTime(startedAt, i18n.language)}</dd>
          </div>
          <div>
            <dt>{t('endedAt')}</dt>
            <dd>{formatDateTime(endedAt, i18n.language)}</dd>
          </div>
          <div>
            <dt>{t('actualDuration')}</dt>
            <dd className="figures" data-testid="focus-actual">
              {formatElapsed(check.elapsedMilliseconds)}
            </dd>
          </div>
        </dl>
        {check.long && <LongFocusWarning />}
        {projectRemoved && (
          <p className="form-notice" role="note">
            <AlertCircle size={16} aria-hidden />
            {t('projectRemoved')}
          </p>
        )}
        <TextField id={ids.title} inputRef={titleInput} label={t('focusTitle')} value={title} onChange={setTitle} />
        <ProjectSelect
          id={ids.project}
          label={t('project')}
          noneLabel={t('notLinked')}
          value={projectId}
          onChange={setProjectId}
          projects={projects}
          keepArchivedId={linked?.archived ? linked.id : undefined}
        />
        <button
          type="button"
          className="button ghost adjust-toggle"
          aria-expanded={adjusting}
          onClick={() => setAdjusting((open) => !open)}
        >
          {adjusting ? t('hideTimeAdjustment') : t('adjustTime')}
        </button>
        {adjusting && (
          <div className="field-row">
            <MomentField id={ids.start} label={t('startedAt')} value={startText} onChange={(text) => adjust(text, setStartText, setStartedAt)} />
            <MomentField id={ids.end} label={t('endedAt')} value={endText} onChange={(text) => adjust(text, setEndText, setEndedAt)} />
          </div>
        )}
        {!check.valid && (
          <p className="form-error" role="alert">
            {t('invalidFocusTime')}
          </p>
        )}
        {overlaps && (
          <p className="form-notice" role="status">
            <AlertCircle size={16} aria-hidden />
            {t('overlap')}
          </p>
        )}
        <div className="dialog-actions focus-actions">
          <button type="button" className="button danger" onClick={onDiscard}>
            {t('discardFocus')}
          </button>
          <button type="button" className="button" onClick={onContinue}>
            {t('continueFocus')}
          </button>
          <button type="submit" className="button primary" disabled={!canSave}>
            {t('saveTimedFocus')}
          </button>
        </div>
      </form>
    </Dialog>
  );
}

/** A local date and time to the minute. */
function MomentField(props: { id: string; label: string; value: string; onChange: (text: string) => void }) {
  return (
    <div className="field">
      <label htmlFor={props.id}>{props.label}</label>
      <input
        id={props.id}
        type="datetime-local"
        step={60}
        className="text-input"
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
      />
    </div>
  );
}
