import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Keyboard, Undo2 } from 'lucide-react';
import { dateFormat } from '@core/dateLabels';
import { minutesOfTime, parseDateKey, timeOfMinutes } from '@core/dates';
import { BLOCK_SHORTCUT_ROWS, SHORTCUT_ROWS } from '@core/keymap';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import { Dialog } from '../frame/Dialog';
import { DialogLayerIndex } from '../frame/dialogStack';
import { RecurrenceScopeDialog } from '../dialogs/RecurrenceScopeDialog';
import { useShortcuts } from './useShortcuts';

/** How long the notice after a deletion stays. */
export const DELETED_NOTICE_MS = 6000;
// Above every dialog of the dialog layer.
const TOP_LAYER = 1000;

// The pieces of planning by hand that live beside the pages: the shortcuts,
// the scope question of a dragged series occurrence, the shortcuts sheet, the
// notice after a deletion and the announcement of a move.
export function PlanningLayer() {
  useShortcuts();
  return (
    <>
      <DialogLayerIndex.Provider value={TOP_LAYER}>
        <MoveScopeLayer />
        <ShortcutSheetLayer />
      </DialogLayerIndex.Provider>
      <DeletedNotice />
      <MoveAnnouncement />
    </>
  );
}

function MoveScopeLayer() {
  const { blockMoves } = useControllers();
  const { pending } = useStore(blockMoves);
  if (!pending) return null;
  return <RecurrenceScopeDialog kind="save" onApply={blockMoves.applyScope} onClose={blockMoves.cancelScope} />;
}

function Keys({ keys }: { keys: string[][] }) {
  const { t } = useTranslation('calendar');
  return (
    <span className="shortcut-keys">
      {keys.map((combo, i) => (
        <span key={combo.join('+')}>
          {i > 0 && <span className="shortcut-or"> {t('planning.or')} </span>}
          {combo.map((k, j) => (
            <span key={k}>
              {j > 0 && (combo[0] === 'G' ? <span className="shortcut-then"> {t('planning.then')} </span> : '+')}
              <kbd>{k}</kbd>
            </span>
          ))}
        </span>
      ))}
    </span>
  );
}

function ShortcutSheetLayer() {
  const { t } = useTranslation('calendar');
  const { shortcutSheet } = useControllers();
  const { open } = useStore(shortcutSheet);
  if (!open) return null;
  return (
    <Dialog
      title={t('planning.shortcutsTitle')}
      description={t('planning.shortcutsIntro')}
      icon={<Keyboard size={22} aria-hidden />}
      onClose={shortcutSheet.close}
      className="shortcut-sheet"
      testId="shortcut-sheet"
    >
      <dl className="shortcut-list">
        {SHORTCUT_ROWS.map((row) => (
          <div key={row.command}>
            <dt>{t(`planning.keys.${row.command}`)}</dt>
            <dd>
              <Keys keys={row.keys} />
            </dd>
          </div>
        ))}
      </dl>
      <h3 className="shortcut-group">{t('planning.shortcutsBlock')}</h3>
      <dl className="shortcut-list">
        {BLOCK_SHORTCUT_ROWS.map((row) => (
          <div key={row.label}>
            <dt>{t(`planning.keys.${row.label}`)}</dt>
            <dd>
              <Keys keys={row.keys} />
            </dd>
          </div>
        ))}
      </dl>
    </Dialog>
  );
}

function DeletedNotice() {
  const { t } = useTranslation('calendar');
  const { history } = useControllers();
  const { deleted } = useStore(history);
  const serial = deleted?.serial;
  useEffect(() => {
    if (serial === undefined) return;
    const timer = setTimeout(history.dismissNotice, DELETED_NOTICE_MS);
    return () => clearTimeout(timer);
  }, [serial, history]);
  return (
    <div className="undo-notice-region" role="status">
      {deleted && (
        <div className="undo-notice" data-testid="undo-notice">
          <span>{t('planning.deleted', { title: deleted.title })}</span>
          <span aria-hidden> · </span>
          <button
            type="button"
            onClick={() => {
              history.undo();
              history.dismissNotice();
            }}
          >
            <Undo2 size={14} aria-hidden />
            {t('planning.undo')}
          </button>
        </div>
      )}
    </div>
  );
}

function MoveAnnouncement() {
  const { t, i18n } = useTranslation('calendar');
  const { blockMoves } = useControllers();
  const { moved } = useStore(blockMoves);
  const [text, setText] = useState('');
  useEffect(() => {
    if (!moved) return;
    const { date, start, duration } = moved.place;
    const day = dateFormat(i18n.language, { weekday: 'long' }).format(parseDateKey(date));
    setText(t('planning.movedTo', { day, start, end: timeOfMinutes(minutesOfTime(start) + duration) }));
  }, [moved, t, i18n.language]);
  return (
    <p className="visually-hidden" role="status" aria-live="polite" data-testid="move-announcement">
      {text}
    </p>
  );
}
