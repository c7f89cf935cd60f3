import { PageIntro } from '../PageIntro';

// Loaded on the first visit to the page (its own chunk).
export default function InsightsPage() {
  return <PageIntro page="insights" ns="insights" textKey="intro" />;
}
