import { useTranslation } from 'react-i18next';

// A page's introduction line; stands in for a page until its screen is built.
export function PageIntro({ page, ns, textKey }: { page: string; ns: string; textKey: string }) {
  const { t } = useTranslation();
  return (
    <section className="page-placeholder" data-testid={`page-${page}`}>
      <p>{t(textKey, { ns })}</p>
    </section>
  );
}
