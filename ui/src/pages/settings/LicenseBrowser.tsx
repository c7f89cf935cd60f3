import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Search, TriangleAlert } from 'lucide-react';
import { filterPackages, loadLicenseData, packageInPane, type LicenseData } from './licenseData';

type Props = { load?: () => Promise<LicenseData> };

export default function LicenseBrowser({ load = loadLicenseData }: Props) {
  const { t, i18n } = useTranslation('settings');
  const [data, setData] = useState<LicenseData | null>(null);
  const [failed, setFailed] = useState(false);
  const [search, setSearch] = useState('');
  const [selectedId, setSelectedId] = useState('');
  const searchId = useId();
  const listId = useId();
  const pane = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let live = true;
    load().then(
      (loaded) => {
        if (!live) return;
        setData(loaded);
        setSelectedId(loaded.packages[0]?.id ?? '');
      },
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, [load]);

  const shown = useMemo(() => (data ? filterPackages(data.packages, search, i18n.language) : []), [data, search, i18n.language]);
  const current = packageInPane(shown, selectedId);
  const texts = useMemo(() => new Map((data?.licenses ?? []).map((l) => [l.id, l])), [data]);

  useEffect(() => {
    if (pane.current) pane.current.scrollTop = 0;
  }, [current?.id]);

  if (failed) {
    return (
      <div className="license-alert" role="alert" data-testid="license-load-failed">
        <TriangleAlert size={20} aria-hidden />
        <div>
          <strong>{t('licenseLoadFailed')}</strong>
          <p>{t('licenseLoadFailedCopy')}</p>
        </div>
      </div>
    );
  }
  if (!data) {
    return (
      <p className="settings-status" role="status">
        {t('licenseLoading')}
      </p>
    );
  }

  return (
    <div className="license-browser" data-testid="license-browser">
      <div className="license-search">
        <label htmlFor={searchId}>{t('licenseSearch')}</label>
        <div className="license-search-field">
          <Search size={16} aria-hidden />
          <input
            id={searchId}
            type="search"
            value={search}
            placeholder={t('licenseSearchPlaceholder')}
            onChange={(event) => setSearch(event.target.value)}
            autoComplete="off"
            data-testid="license-search"
          />
        </div>
      </div>
      <div className="license-columns">
        <div className="license-list" role="region" aria-labelledby={listId} tabIndex={0}>
          <h2 id={listId} className="visually-hidden">
            {t('licenseComponents')}
          </h2>
          {shown.length === 0 ? (
            <p className="license-empty" data-testid="license-no-results">
              {t('licenseNoResults')}
            </p>
          ) : (
            <ul>
              {shown.map((p) => (
                <li key={p.id}>
                  <button
                    type="button"
                    aria-current={p.id === current?.id ? 'true' : undefined}
                    onClick={() => setSelectedId(p.id)}
                    data-testid="license-package"
                  >
                    <span className="license-package-line">
                      <strong>{p.name}</strong>
                      <small>{p.ecosystem}</small>
                    </span>
                    <span className="license-package-line">
                      <code>{p.version}</code>
                      <em>{p.licenseExpression}</em>
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
        <div className="license-detail" ref={pane} aria-live="polite" tabIndex={0} data-testid="license-detail">
          {current && (
            <article>
              <header>
                <small>{current.ecosystem}</small>
                <h2>{current.name}</h2>
                <code>{current.version}</code>
              </header>
              <dl>
                <dt>{t('licenseExpression')}</dt>
                <dd>{current.licenseExpression}</dd>
                {current.source !== '' && (
                  <>
                    <dt>{t('licenseSource')}</dt>
                    <dd>{current.source}</dd>
                  </>
                )}
              </dl>
              {current.notices.map((notice, index) => (
                <section key={`notice-${index}`}>
                  <h3>{t('licenseNotice')}</h3>
                  <pre tabIndex={0}>{notice}</pre>
                </section>
              ))}
              {current.licenseIds.flatMap((id) => {
                const text = texts.get(id);
                if (!text) return [];
                return [
                  <section key={id}>
                    <h3>
                      {text.name} <code>{text.spdx}</code>
                    </h3>
                    <pre tabIndex={0}>{text.text}</pre>
                  </section>,
                ];
              })}
            </article>
          )}
        </div>
      </div>
    </div>
  );
}
