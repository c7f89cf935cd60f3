import { useId, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CalendarDays, Download, FileSpreadsheet, Upload } from 'lucide-react';
import type { ImportErrorCode, ImportPreview } from '@core/calendarImport';
import { EVENT_TYPES } from '@core/records';
import type { DateKey, EventType } from '@core/records';
import { useControllers } from '../../controllers';
import { useStore } from '../../controllers/store';
import { Dialog } from '../../frame/Dialog';
import { chooseCalendarFile, readCalendarInBackground, saveOutgoingFile } from './calendarFiles';
import { NavigationRow, SettingsSection, StatusLine } from './rows';

type Range = { from: DateKey; to: DateKey } | undefined;
type Message = { text: string; tone?: 'error' };

function todayKey(): DateKey {
  const now = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

const ERROR_KEYS: Record<ImportErrorCode | 'unreadable', string> = {
  tooLarge: 'errorTooLarge',
  binary: 'errorBinary',
  notCalendar: 'errorNotCalendar',
  truncated: 'errorTruncated',
  malformed: 'errorMalformed',
  nesting: 'errorNesting',
  tooManyOccurrences: 'errorTooManyOccurrences',
  untilBeforeStart: 'errorUntilBeforeStart',
  unreadable: 'errorUnreadable',
};

/** Everything, or an inclusive date range. */
function RangeChoice({ range, onChange }: { range: Range; onChange: (range: Range) => void }) {
  const { t } = useTranslation('settings');
  const name = useId();
  const fromId = useId();
  const toId = useId();
  const today = todayKey();
  return (
    <fieldset className="calendar-files-choice">
      <legend>{t('calendarFiles.rangeLegend')}</legend>
      <label>
        <input type="radio" name={name} checked={range === undefined} onChange={() => onChange(undefined)} data-testid="range-all" />
        {t('calendarFiles.rangeAll')}
      </label>
      <label>
        <input type="radio" name={name} checked={range !== undefined} onChange={() => onChange({ from: today, to: today })} data-testid="range-some" />
        {t('calendarFiles.rangeSome')}
      </label>
      {range !== undefined && (
        <span className="calendar-files-dates">
          <label htmlFor={fromId}>{t('calendarFiles.rangeFrom')}</label>
          <input id={fromId} type="date" value={range.from} onChange={(e) => e.target.value && onChange({ ...range, from: e.target.value })} data-testid="range-from" />
          <label htmlFor={toId}>{t('calendarFiles.rangeTo')}</label>
          <input id={toId} type="date" value={range.to} onChange={(e) => e.target.value && onChange({ ...range, to: e.target.value })} data-testid="range-to" />
        </span>
      )}
    </fieldset>
  );
}

function ExportDialog({ kind, onClose, onDone }: { kind: 'ics' | 'csv'; onClose: () => void; onDone: (message: Message | null) => void }) {
  const { t } = useTranslation('settings');
  const { storage } = useControllers();
  const { data } = useStore(storage);
  const [range, setRange] = useState<Range>(undefined);
  const [includeFocus, setIncludeFocus] = useState(false);
  const [busy, setBusy] = useState(false);
  const name = useId();
  const invalid = range !== undefined && range.from > range.to;

  const run = async () => {
    setBusy(true);
    const now = new Date();
    // Loaded on use, to keep them out of the first bundle.
    const { exportCalendar } = await import('@core/calendarExport');
    const { focusCsv } = await import('@core/focusCsv');
    const text =
      kind === 'ics'
        ? exportCalendar(data, { includeFocus, now, ...(range ? { range } : {}) })
        : focusCsv(data, {
            now,
            ...(range ? { range } : {}),
            headers: {
              date: t('calendarFiles.csvDate'),
              start: t('calendarFiles.csvStart'),
              end: t('calendarFiles.csvEnd'),
              minutes: t('calendarFiles.csvMinutes'),
              title: t('calendarFiles.csvTitleColumn'),
              project: t('calendarFiles.csvProject'),
              note: t('calendarFiles.csvNote'),
            },
          });
    try {
      const saved = await saveOutgoingFile(kind, text, now);
      onDone(saved ? { text: t('calendarFiles.saved') } : null);
    } catch {
      onDone({ text: t('calendarFiles.saveFailed'), tone: 'error' });
    }
  };

  return (
    <Dialog
      title={kind === 'ics' ? t('calendarFiles.exportIcs') : t('calendarFiles.csvTitle')}
      icon={<Download size={22} aria-hidden />}
      onClose={onClose}
      className="calendar-files-dialog"
      testId={kind === 'ics' ? 'ics-export-dialog' : 'csv-export-dialog'}
    >
      <RangeChoice range={range} onChange={setRange} />
      {kind === 'ics' && (
        <fieldset className="calendar-files-choice">
          <legend>{t('calendarFiles.recordsLegend')}</legend>
          <label>
            <input type="radio" name={name} checked={!includeFocus} onChange={() => setIncludeFocus(false)} data-testid="life-only" />
            {t('calendarFiles.lifeOnly')}
          </label>
          <label>
            <input type="radio" name={name} checked={includeFocus} onChange={() => setIncludeFocus(true)} data-testid="with-focus" />
            {t('calendarFiles.withFocus')}
          </label>
        </fieldset>
      )}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onClose} disabled={busy}>
          {t('cancel', { ns: 'common' })}
        </button>
        <button type="button" className="button primary" onClick={() => void run()} disabled={busy || invalid} data-testid="confirm-file-export">
          {t('calendarFiles.exportAction')}
        </button>
      </div>
    </Dialog>
  );
}

function PreviewDialog({ preview, onClose, onImport }: { preview: ImportPreview; onClose: () => void; onImport: (type: EventType) => void }) {
  const { t } = useTranslation('settings');
  const [type, setType] = useState<EventType>('life');
  const typeId = useId();
  const count = preview.events.length;
  const needsType = preview.events.some((e) => !e.typeFromFile);
  const title = (text: string) => text || t('calendarFiles.untitled');
  const lines: ReactNode[] = [];
  for (const entry of preview.expandedEntries) {
    lines.push(t('calendarFiles.previewExpanded', { title: title(entry.title), number: entry.occurrences, from: preview.window.from, to: preview.window.to }));
  }
  const skipKey = { allDay: 'skipAllDay', noStart: 'skipNoStart', cancelled: 'skipCancelled' } as const;
  const noticeKey = { titleCut: 'noticeTitleCut', noteCut: 'noticeNoteCut', unknownZone: 'noticeUnknownZone' } as const;
  return (
    <Dialog title={t('calendarFiles.previewTitle')} icon={<CalendarDays size={22} aria-hidden />} onClose={onClose} className="calendar-files-dialog" testId="ics-import-preview">
      <div className="calendar-files-preview" data-testid="import-summary">
        <p>{count === 0 ? t('calendarFiles.nothingNew') : t('calendarFiles.previewAdd', { count })}</p>
        {preview.seriesCount > 0 && <p>{t('calendarFiles.previewSeries', { count: preview.seriesCount })}</p>}
        {lines.map((line, i) => (
          <p key={i}>{line}</p>
        ))}
        {preview.duplicates > 0 && <p>{t('calendarFiles.previewDuplicates', { number: preview.duplicates })}</p>}
        {(preview.skipped.length > 0 || preview.notices.length > 0) && (
          <>
            <h3>{t('calendarFiles.skippedHeading')}</h3>
            <ul data-testid="import-skipped">
              {preview.skipped.map((s, i) => (
                <li key={`s${i}`}>{t(`calendarFiles.${skipKey[s.reason]}`, { title: title(s.title) })}</li>
              ))}
              {preview.notices.map((n, i) => (
                <li key={`n${i}`}>{t(`calendarFiles.${noticeKey[n.kind]}`, { title: title(n.title) })}</li>
              ))}
            </ul>
          </>
        )}
      </div>
      {needsType && (
        <div className="calendar-files-type">
          <label htmlFor={typeId}>{t('calendarFiles.typeLabel')}</label>
          <select id={typeId} value={type} onChange={(e) => setType(e.target.value as EventType)} data-testid="import-type">
            {EVENT_TYPES.map((value) => (
              <option key={value} value={value}>
                {t(value, { ns: 'calendar' })}
              </option>
            ))}
          </select>
        </div>
      )}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onClose}>
          {t('cancel', { ns: 'common' })}
        </button>
        <button type="button" className="button primary" onClick={() => onImport(type)} disabled={count === 0} data-testid="confirm-import">
          {t('calendarFiles.importAction')}
        </button>
      </div>
    </Dialog>
  );
}

/** Settings → data: calendar files in and out, and focus hours as a spreadsheet. */
export function CalendarFilesSection() {
  const { t } = useTranslation('settings');
  const { storage } = useControllers();
  const { data } = useStore(storage);
  const [open, setOpen] = useState<'ics' | 'csv' | null>(null);
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);

  const startImport = async () => {
    setMessage(null);
    const chosen = await chooseCalendarFile();
    if (chosen === null) return;
    if ('error' in chosen) {
      setMessage({ text: t(`calendarFiles.${ERROR_KEYS[chosen.error]}`), tone: 'error' });
      return;
    }
    setBusy(true);
    setMessage({ text: t('calendarFiles.reading') });
    const result = await readCalendarInBackground({
      text: chosen.text,
      target: { eventIds: data.events.map((e) => e.id), projects: data.projects },
      now: new Date().getTime(),
    });
    setBusy(false);
    if (!result.ok) {
      const entry = result.detail ? ` ${t('calendarFiles.errorEntry', { title: result.detail })}` : '';
      setMessage({ text: `${t(`calendarFiles.${ERROR_KEYS[result.error]}`)}${entry}`, tone: 'error' });
      return;
    }
    setMessage(null);
    setPreview(result.preview);
  };

  const finishImport = async (type: EventType) => {
    if (preview === null) return;
    const { importedRecords } = await import('@core/calendarImport');
    const { events, projects } = importedRecords(preview, type);
    // One action: one autosave, and one step for undo.
    storage.dispatch({ type: 'calendar.import', events, projects });
    setPreview(null);
    setMessage({ text: t('calendarFiles.imported', { number: events.length }) });
  };

  return (
    <SettingsSection title={t('calendarFiles.section')} copy={t('calendarFiles.sectionCopy')}>
      <NavigationRow
        title={t('calendarFiles.exportIcs')}
        copy={t('calendarFiles.exportIcsCopy')}
        icon={<Download size={16} aria-hidden className="settings-row-chevron" />}
        onClick={() => {
          setMessage(null);
          setOpen('ics');
        }}
        disabled={busy}
        testId="export-ics"
      />
      <NavigationRow
        title={t('calendarFiles.importIcs')}
        copy={t('calendarFiles.importIcsCopy')}
        icon={<Upload size={16} aria-hidden className="settings-row-chevron" />}
        onClick={() => void startImport()}
        disabled={busy}
        testId="import-ics"
      />
      <NavigationRow
        title={t('calendarFiles.exportCsv')}
        copy={t('calendarFiles.exportCsvCopy')}
        icon={<FileSpreadsheet size={16} aria-hidden className="settings-row-chevron" />}
        onClick={() => {
          setMessage(null);
          setOpen('csv');
        }}
        disabled={busy}
        testId="export-csv"
      />
      {message && (
        <div className="settings-message">
          <StatusLine tone={message.tone} testId="calendar-files-message">
            {message.text}
          </StatusLine>
        </div>
      )}
      {open !== null && (
        <ExportDialog
          kind={open}
          onClose={() => setOpen(null)}
          onDone={(done) => {
            setOpen(null);
            setMessage(done);
          }}
        />
      )}
      {preview !== null && <PreviewDialog preview={preview} onClose={() => setPreview(null)} onImport={finishImport} />}
    </SettingsSection>
  );
}
