import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { Archive, FolderOpen, Pencil, Plus, RotateCcw, Trash2 } from 'lucide-react';
import { activeProjects, archivedProjects, projectDrawColor, projectMarkBackground, projectStats } from '@core/projects';
import type { CalendarEvent, Project } from '@core/records';
import { hoursOneDecimal } from '@core/rounding';
import { useControllers } from '../../controllers';
import { useStore } from '../../controllers/store';
import { FocusButton } from '../../frame/FocusButton';

export function ProjectsPage() {
  const { t } = useTranslation('projects');
  const { storage, projects: controller } = useControllers();
  const { projects, events } = useStore(storage).data;
  const active = activeProjects(projects);
  const archived = archivedProjects(projects);

  return (
    <section className="projects-page" data-testid="page-projects">
      <header className="projects-intro">
        <div>
          <p className="eyebrow">{t('eyebrow')}</p>
          <p>{t('intro')}</p>
        </div>
        <button type="button" className="button primary" onClick={controller.addProject}>
          <Plus size={16} aria-hidden />
          {t('newProject')}
        </button>
      </header>

      {active.length === 0 ? (
        <div className="projects-empty" data-testid="projects-empty">
          <FolderOpen size={28} aria-hidden />
          <h2>{t('emptyTitle')}</h2>
          <p>{t('emptyCopy')}</p>
        </div>
      ) : (
        <ul className="project-grid">
          {active.map((project) => (
            <li key={project.id}>
              <ProjectCard project={project} events={events} />
            </li>
          ))}
        </ul>
      )}

      {archived.length > 0 && (
        <section className="archived-row" aria-labelledby="archived-projects-heading">
          <h2 id="archived-projects-heading">{t('archived')}</h2>
          <ul>
            {archived.map((project) => (
              <li key={project.id}>
                <button type="button" className="archived-project" onClick={() => controller.archiveProject(project)}>
                  <span className="dot" style={{ backgroundColor: projectDrawColor(project.color) }} aria-hidden />
                  <span className="archived-name">{project.name}</span>
                  <span className="restore">
                    <RotateCcw size={14} aria-hidden />
                    {t('restore')}
                  </span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
    </section>
  );
}

function ProjectCard({ project, events }: { project: Project; events: readonly CalendarEvent[] }) {
  const { t } = useTranslation('projects');
  const { projects: controller } = useControllers();
  const nameId = useId();
  const stats = projectStats(events, project.id);
  const color = projectDrawColor(project.color);
  const goal = project.description.trim();
  return (
    <article className="project-card" data-testid="project-card" aria-labelledby={nameId}>
      <span className="project-stripe" style={{ backgroundColor: color }} aria-hidden />
      <div className="project-card-top">
        <span className="project-mark" style={{ backgroundColor: projectMarkBackground(project.color), color }} aria-hidden>
          <FolderOpen size={18} />
        </span>
        <div className="project-tools">
          <button
            type="button"
            className="icon-button"
            aria-label={t('edit', { name: project.name })}
            onClick={() => controller.editProject(project)}
          >
            <Pencil size={15} aria-hidden />
          </button>
          <button
            type="button"
            className="icon-button"
            aria-label={t('archive', { name: project.name })}
            onClick={() => controller.archiveProject(project)}
          >
            <Archive size={15} aria-hidden />
          </button>
          <button
            type="button"
            className="icon-button danger"
            aria-label={t('delete', { name: project.name })}
            onClick={() => controller.deleteProject(project)}
          >
            <Trash2 size={15} aria-hidden />
          </button>
        </div>
      </div>
      <h2 id={nameId}>{project.name}</h2>
      <p className={goal === '' ? 'project-goal empty' : 'project-goal'}>{goal === '' ? t('noGoal') : project.description}</p>
      <dl className="project-figures">
        <div>
          <dt>{t('focusHours')}</dt>
          <dd className="figures" data-testid="project-hours">
            {hoursOneDecimal(stats.focusMinutes)}
          </dd>
        </div>
        <div>
          <dt>{t('records')}</dt>
          <dd className="figures" data-testid="project-records">
            {stats.recordCount}
          </dd>
        </div>
      </dl>
      <FocusButton projectId={project.id} className="focus-button project-focus" describedBy={nameId} />
    </article>
  );
}
