import { useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CalendarPlus, TriangleAlert } from 'lucide-react';
import { saveBlock, type EditorInitial } from '@core/eventDraft';
import { EVENT_DRAFT_FIELDS, EVENT_TYPES, FREQUENCIES } from '@core/records';
import type { CalendarEvent, EventDraft, EventType, Frequency } from '@core/records';
import { hasOverlap } from '@core/weekLayout';
import { DateEntry } from '../controls/DateEntry';
import { DurationField } from '../controls/DurationField';
import { TimeEntry } from '../controls/TimeEntry';
import { Dialog } from '../frame/Dialog';
import { sameFormValues, useDiscardGuard } from './DiscardGuard';
import { TextField } from '../controls/TextField';

/** The ten editor fields of the record the editor starts from. */
export function formOf(initial: EditorInitial): EventDraft {
  const form: Record<string, unknown> = {};
  for (const field of EVENT_DRAFT_FIELDS) if (initial[field] !== undefined) form[field] = initial[field];
  return form as unknown as EventDraft;
}

/** The form after choosing a repeat: "once" drops the rule; a frequency keeps exclusions and the end. */
export function withFrequency(form: EventDraft, frequency: Frequency | 'once'): EventDraft {
  const { recurrence, ...rest } = form;
  if (frequency === 'once') return rest;
  const rule: NonNullable<EventDraft['recurrence']> = { frequency, monthEndFallback: false };
  if (recurrence?.excludedDates !== undefined) rule.excludedDates = recurrence.excludedDates;
  if (recurrence?.endsBefore !== undefined) rule.endsBefore = recurrence.endsBefore;
  return { ...rest, recurrence: rule };
}

type Props = {
  initial: EditorInitial;
  /** The stored events, for the overlap notice. */
  events: readonly CalendarEvent[];
  onSave: (form: EventDraft) => void;
  onDelete: () => void;
  onClose: () => void;
  /** A new draft with this form's fields; offered for an existing event. */
  onDuplicate?: (form: EventDraft) => void;
  /** Shown under the fields (the kept or missed choice of a past occurrence). */
  extra?: React.ReactNode;
};

// Adds a life commitment or edits any event. The form lives here, so a scope
// dialog opened over it and closed again leaves the edits as they were.
export function EventEditor({ initial, events, onSave, onDelete, onClose, onDuplicate, extra }: Props) {
  const { t } = useTranslation('calendar');
  const [opened] = useState(() => formOf(initial));
  const [form, setForm] = useState(opened);
  const { requestClose, question } = useDiscardGuard(!sameFormValues(form, opened), onClose);
  const nameRef = useRef<HTMLInputElement>(null);
  const ids = { name: useId(), duration: useId(), type: useId(), repeat: useId(), note: useId() };
  const existing = initial.id !== undefined;
  const blocked = saveBlock(form, existing);
  const savable = blocked === undefined;
  const overlaps = hasOverlap(events, initial, form);
  const set = (patch: Partial<EventDraft>) => setForm((current) => ({ ...current, ...patch }));

  return (
    <>
      <Dialog
        title={t(existing ? 'editEvent' : 'addEvent')}
        description={t('eventIntro')}
        icon={<CalendarPlus size={22} aria-hidden />}
        onClose={requestClose}
        initialFocus={nameRef}
        className="event-editor"
        guide="life-form"
      >
        <form
          className="editor-form"
          onSubmit={(event) => {
            event.preventDefault();
            if (savable) onSave(form);
          }}
        >
          <TextField
            id={ids.name}
            inputRef={nameRef}
            label={t('name')}
            value={form.title}
            placeholder={t('namePlaceholder')}
            onChange={(title) => set({ title })}
          />
          <div className="field-row">
            <DateEntry label={t('date')} value={form.date} onChange={(date) => set({ date })} />
            <TimeEntry label={t('startTime')} value={form.start} onChange={(start) => set({ start })} />
          </div>
          <div className="field-row">
            <div className="field">
              <label htmlFor={ids.duration}>{t('duration')}</label>
              <DurationField id={ids.duration} value={form.duration} onChange={(duration) => set({ duration })} />
            </div>
            <div className="field">
              <label htmlFor={ids.type}>{t('type')}</label>
              <select
                id={ids.type}
                className="text-input"
                value={form.type}
                onChange={(event) => set({ type: event.target.value as EventType })}
              >
                {EVENT_TYPES.map((type) => (
                  <option key={type} value={type}>
                    {t(type)}
                  </option>
                ))}
              </select>
            </div>
          </div>
          <div className="field">
            <label htmlFor={ids.repeat}>{t('recurrence')}</label>
            <select
              id={ids.repeat}
              className="text-input"
              value={form.recurrence?.frequency ?? 'once'}
              onChange={(event) => setForm((current) => withFrequency(current, event.target.value as Frequency | 'once'))}
            >
              <option value="once">{t('once')}</option>
              {FREQUENCIES.map((frequency) => (
                <option key={frequency} value={frequency}>
                  {t(frequency)}
                </option>
              ))}
            </select>
          </div>
          {form.recurrence?.frequency === 'monthly' && (
            <label className="check-field">
              <input
                type="checkbox"
                checked={form.recurrence.monthEndFallback === true}
                onChange={(event) => set({ recurrence: { ...form.recurrence!, monthEndFallback: event.target.checked } })}
              />
              {t('monthEnd')}
            </label>
          )}
          <div className="field">
            <label htmlFor={ids.note}>{t('note')}</label>
            <textarea
              id={ids.note}
              className="text-input"
              rows={3}
              value={form.note}
              placeholder={t('optional', { ns: 'common' })}
              onChange={(event) => set({ note: event.target.value })}
            />
          </div>
          {extra}
          {overlaps && (
            <p className="form-notice" data-testid="overlap-notice">
              <TriangleAlert size={16} aria-hidden />
              {t('overlap')}
            </p>
          )}
          {blocked !== undefined && (
            <p className="form-hint" data-testid="save-blocked">
              {blocked.field === 'title' ? t('weekTools.needsName') : t('weekTools.needsMinutes', { count: blocked.minimum })}
            </p>
          )}
          <div className="dialog-actions">
            {existing && (
              <button type="button" className="button danger" onClick={onDelete}>
                {t('delete', { ns: 'common' })}
              </button>
            )}
            {existing && onDuplicate && (
              <button type="button" className="button" onClick={() => onDuplicate(form)}>
                {t('planning.duplicate')}
              </button>
            )}
            <button type="submit" className="button primary" disabled={!savable}>
              {t('saveEvent')}
            </button>
          </div>
        </form>
      </Dialog>
      {question}
    </>
  );
}
