import { useTranslation } from 'react-i18next';
import type { Page } from '../shell/types';

// Each page's own introduction until the page itself is built.
const INTRO: Record<Page, { ns: string; key: string }> = {
  calendar: { ns: 'calendar', key: 'principle' },
  projects: { ns: 'projects', key: 'intro' },
  insights: { ns: 'insights', key: 'intro' },
  settings: { ns: 'settings', key: 'intro' },
};

export function PagePlaceholder({ page }: { page: Page }) {
  const { t } = useTranslation();
  const intro = INTRO[page];
  return (
    <section className="page-placeholder" data-testid={`page-${page}`}>
      <p>{t(intro.key, { ns: intro.ns })}</p>
    </section>
  );
}
