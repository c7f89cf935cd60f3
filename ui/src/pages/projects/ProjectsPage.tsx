import { PageIntro } from '../PageIntro';

export function ProjectsPage() {
  return <PageIntro page="projects" ns="projects" textKey="intro" />;
}
