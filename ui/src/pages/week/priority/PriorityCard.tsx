import { useTranslation } from 'react-i18next';
import { Check, Pencil } from 'lucide-react';
import { defaultPriority, priorityFigures, type PriorityStats } from '@core/priority';
import { projectDrawColor } from '@core/projects';
import type { DateKey, WeeklyPriority } from '@core/records';

export type PriorityCardProps = {
  weekStartKey: DateKey;
  /** The week's stored priority; without one the card works on the unsaved default. */
  savedPriority?: WeeklyPriority;
  priorityStats: PriorityStats;
  onEdit: (priority: WeeklyPriority) => void;
  onUpdate: (priority: WeeklyPriority) => void;
};

// The week's one priority beside the grid, with the focus invested in its
// project that week.
export function PriorityCard({ weekStartKey, savedPriority, priorityStats, onEdit, onUpdate }: PriorityCardProps) {
  const { t } = useTranslation('calendar');
  // Read in the language of the moment, so a default ticked off is stored in
  // the language the user sees.
  const priority = savedPriority ?? defaultPriority(weekStartKey, t('priorityDefault'));
  const saved = savedPriority !== undefined;
  const done = priority.completed;
  const { project } = priorityStats;
  const figures = priorityFigures(priorityStats);
  const time = figures.time;

  return (
    <section className="rail-card priority-card" data-testid="priority-card" data-completed={done} aria-labelledby="priority-card-label">
      <div className="priority-card-head">
        <p className="eyebrow" id="priority-card-label">
          {t('priority')}
        </p>
        <div className="priority-card-tools">
          <button
            type="button"
            className="icon-button"
            aria-label={t('editPriority')}
            onClick={() => onEdit(priority)}
          >
            <Pencil size={15} aria-hidden />
          </button>
          <button
            type="button"
            className="icon-button priority-check"
            aria-pressed={done}
            aria-label={done ? t('markPriorityOpen') : t('markPriorityDone')}
            onClick={() => onUpdate({ ...priority, completed: !done })}
          >
            <Check size={16} aria-hidden />
          </button>
        </div>
      </div>
      {!saved && <h2 className="priority-heading">{t('priorityTitle')}</h2>}
      <p className="priority-title" data-testid="priority-title">
        {priority.title}
      </p>
      {!saved && <p className="rail-copy">{t('priorityOpen')}</p>}
      {project !== undefined && (
        <div className="priority-project">
          <p className="priority-project-name">
            <span className="dot" style={{ backgroundColor: projectDrawColor(project.color) }} aria-hidden />
            <span>{project.name}</span>
            {project.archived && <span className="tag">{t('archived')}</span>}
          </p>
          <div className="priority-figures figures" role="group" aria-label={t('priorityStatsLabel')} data-testid="priority-figures">
            <span>{t(figures.sessions.key, { count: figures.sessions.count })}</span>
            <span aria-hidden> · </span>
            <span>
              {time.key === 'priorityHoursMinutes'
                ? t(time.key, { hours: time.hours, minutes: time.minutes })
                : t(time.key, { count: time.count })}
            </span>
          </div>
        </div>
      )}
      {!saved && <p className="priority-tip">{t('tip')}</p>}
    </section>
  );
}
