import { PageIntro } from '../PageIntro';

export function WeekPage() {
  return <PageIntro page="calendar" ns="calendar" textKey="principle" />;
}
