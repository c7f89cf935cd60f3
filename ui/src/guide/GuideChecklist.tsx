import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { Check, ChevronRight, Compass, X } from 'lucide-react';
import { summarizeGuideRun, type GuideDefinition, type GuideRun, type TaskStatus } from '@core/guide';
import { openDialogCount } from '../frame/dialogStack';

const STATUS_KEY: Record<TaskStatus, string> = {
  not_started: 'notStarted',
  in_progress: 'inProgress',
  completed: 'completed',
  skipped: 'skipped',
};

type Props = {
  run: GuideRun;
  definition: GuideDefinition;
  /** A focus timer is running, not yet recorded. */
  timerRunning?: boolean;
  onTask: (id: string) => void;
  onExit: () => void;
};

const FOCUS_TASK = 'focus-record';

export function GuideChecklist({ run, definition, timerRunning = false, onTask, onExit }: Props) {
  const { t } = useTranslation('guides');
  const summary = summarizeGuideRun(run, definition);
  const allHandled = summary.handled === summary.total;
  const panel = useRef<HTMLElement>(null);

  // The checklist appears when the guide starts or a task ends: take a
  // keyboard user to the next task, unless a dialog holds the focus.
  useEffect(() => {
    if (openDialogCount() > 0) return;
    const next = panel.current?.querySelector<HTMLElement>('.guide-tasks button:not([data-status="completed"]):not([data-status="skipped"])');
    next?.focus();
  }, []);
  return (
    <section
      ref={panel}
      className="guide-checklist"
      aria-label={t('taskListLabel')}
      data-ready={allHandled || undefined}
      data-testid="guide-checklist"
    >
      <div className="guide-checklist-header">
        <Compass size={18} aria-hidden />
        <div>
          <p className="guide-kicker">{t('guideLabel')}</p>
          <p className="guide-summary" aria-live="polite" data-testid="guide-summary">
            {allHandled ? t('ready') : t('handled', { handled: summary.handled, total: summary.total })}
          </p>
        </div>
        <button type="button" className="icon-button" aria-label={t('exit')} onClick={onExit}>
          <X size={16} aria-hidden />
        </button>
      </div>
      <div
        className="guide-progress"
        role="progressbar"
        aria-label={t('taskListLabel')}
        aria-valuemin={0}
        aria-valuemax={summary.total}
        aria-valuenow={summary.handled}
      >
        <span style={{ width: `${(summary.handled / summary.total) * 100}%` }} />
      </div>
      {/* Once every task is handled the panel shrinks to its header and stops covering the page. */}
      {!allHandled && (
        <ol className="guide-tasks">
          {definition.tasks.map((task, index) => {
            const status = run.taskStatuses[task.id] ?? 'not_started';
            return (
              <li key={task.id}>
                <button
                  type="button"
                  data-status={status}
                  aria-current={status === 'in_progress' ? 'step' : undefined}
                  onClick={() => onTask(task.id)}
                >
                  <span className="guide-task-mark" aria-hidden>
                    {status === 'completed' ? <Check size={14} /> : index + 1}
                  </span>
                  <span className="guide-task-text">
                    <span>{t(task.titleKey)}</span>
                    <small>
                      {task.id === FOCUS_TASK && status === 'completed' && timerRunning
                        ? t('focusTimerStarted')
                        : t(STATUS_KEY[status], { ns: 'common' })}
                    </small>
                  </span>
                  <ChevronRight size={16} aria-hidden />
                </button>
              </li>
            );
          })}
        </ol>
      )}
    </section>
  );
}
