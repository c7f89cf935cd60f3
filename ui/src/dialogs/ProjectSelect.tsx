import { useTranslation } from 'react-i18next';
import type { Project } from '@core/records';

type Props = {
  id: string;
  label: string;
  /** The text of the empty choice ("Not linked", "Do not link a project"). */
  noneLabel: string;
  /** '' for no project. */
  value: string;
  onChange: (projectId: string) => void;
  projects: readonly Project[];
  /** An archived project listed only because it is the current link. */
  keepArchivedId?: string;
};

// Active projects in stored order; an archived one appears only when it is
// the record's current link, marked as archived.
export function ProjectSelect({ id, label, noneLabel, value, onChange, projects, keepArchivedId }: Props) {
  const { t } = useTranslation('calendar');
  const listed = projects.filter((p) => !p.archived || p.id === keepArchivedId);
  return (
    <div className="field">
      <label htmlFor={id}>{label}</label>
      <select id={id} className="text-input" value={value} onChange={(event) => onChange(event.target.value)}>
        <option value="">{noneLabel}</option>
        {listed.map((project) => (
          <option key={project.id} value={project.id}>
            {project.archived ? t('archivedProject', { name: project.name }) : project.name}
          </option>
        ))}
      </select>
    </div>
  );
}
