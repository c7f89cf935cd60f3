import { PageIntro } from '../PageIntro';

export function SettingsPage() {
  return <PageIntro page="settings" ns="settings" textKey="intro" />;
}
