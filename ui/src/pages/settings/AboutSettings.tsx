import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { ExternalLink, RefreshCw } from 'lucide-react';
import { GETTING_STARTED_GUIDE, summarizeGuideRun } from '@core/guide';
import { useControllers } from '../../controllers';
import type { SupportLink } from '../../controllers/about';
import { useStore } from '../../controllers/store';
import { Logo } from '../../frame/Logo';
import { ControlRow, NavigationRow, SettingsSection, StatusLine } from './rows';

const GUIDES = [GETTING_STARTED_GUIDE];
const SUPPORT_LINKS: { key: SupportLink; text: string }[] = [
  { key: 'feedback', text: 'feedback' },
  { key: 'privacy', text: 'privacyPolicy' },
  { key: 'betaTerms', text: 'betaTerms' },
];

function UpdateRow() {
  const { t } = useTranslation('settings');
  const { about } = useControllers();
  const { version, updateState, availableVersion } = useStore(about);
  const status =
    updateState === 'current' ? (
      <StatusLine testId="update-status">{t('updateCurrent')}</StatusLine>
    ) : updateState === 'available' ? (
      <StatusLine testId="update-status">{t('updateAvailable', { version: availableVersion })}</StatusLine>
    ) : updateState === 'error' ? (
      <StatusLine tone="error" testId="update-status">
        {t('updateFailed')}
      </StatusLine>
    ) : (
      <StatusLine testId="update-status">{t('manualUpdateCopy')}</StatusLine>
    );
  const checking = updateState === 'checking';
  return (
    <ControlRow title={t('checkUpdate')} status={status} testId="update-row">
      {updateState === 'available' && (
        <button type="button" className="button" onClick={() => void about.onOpenRelease()} data-testid="open-download">
          {t('openDownload')}
          <ExternalLink size={14} aria-hidden />
        </button>
      )}
      <button
        type="button"
        className="button primary"
        onClick={() => void about.onCheckUpdate()}
        disabled={version === '' || checking}
        aria-busy={checking || undefined}
        data-testid="check-update"
      >
        <RefreshCw size={14} aria-hidden className={checking ? 'spinning' : undefined} />
        {checking ? t('checkingUpdate') : updateState === 'error' ? t('retryUpdate') : t('checkNow')}
      </button>
    </ControlRow>
  );
}

function DiagnosticsSection() {
  const { t } = useTranslation('settings');
  const { diagnostics, settings } = useControllers();
  const { loaded, enabled } = useStore(diagnostics);
  const { diagnosticsMessage } = useStore(settings);
  const titleId = useId();
  // Failures surface as unhandled rejections, which the diagnostics client records.
  return (
    <SettingsSection title={t('localDiagnostics')} copy={t('localDiagnosticsCopy')}>
      <ControlRow title={t('diagnosticsCollection')} copy={t('diagnosticsCollectionCopy')} titleId={titleId}>
        <button
          type="button"
          role="switch"
          className="switch-control"
          aria-checked={enabled}
          aria-labelledby={titleId}
          disabled={!loaded}
          onClick={() => void diagnostics.setEnabled(!enabled)}
          data-testid="diagnostics-switch"
        >
          <span className="switch-track" aria-hidden>
            <span className="switch-thumb" />
          </span>
          <span>{enabled ? t('diagnosticsOn') : t('diagnosticsOff')}</span>
        </button>
      </ControlRow>
      <NavigationRow
        title={t('exportDiagnostics')}
        copy={t('exportDiagnosticsCopy')}
        onClick={() => void diagnostics.exportLogs()}
        testId="export-diagnostics"
      />
      <NavigationRow
        title={t('clearDiagnostics')}
        copy={t('clearDiagnosticsCopy')}
        status={
          diagnosticsMessage && (
            <StatusLine tone={diagnosticsMessage === 'diagnosticsCleared' ? undefined : 'error'} testId="diagnostics-message">
              {t(diagnosticsMessage)}
            </StatusLine>
          )
        }
        onClick={() => void settings.onClearDiagnostics()}
        testId="clear-diagnostics"
      />
    </SettingsSection>
  );
}

export function AboutSettings() {
  const { t } = useTranslation('settings');
  const { about, storage, settings, navigation } = useControllers();
  const { version } = useStore(about);
  const { guideState } = useStore(storage);

  return (
    <>
      <section className="about-identity" data-testid="about-identity">
        <Logo size={56} />
        <div>
          <h2>{t('appName', { ns: 'common' })}</h2>
          <p className="about-version">{version ? t('versionValue', { version }) : t('versionLoading')}</p>
        </div>
        <span className="badge">{t('publicBeta')}</span>
      </section>
      <SettingsSection title={t('aboutGeneral')}>
        <UpdateRow />
        {GUIDES.map((guide) => {
          const summary = summarizeGuideRun(guideState.runs[guide.id], guide);
          const status = summary.status === 'in_progress' ? 'inProgress' : summary.status === 'not_started' ? 'notStarted' : summary.status;
          const value = summary.status === 'completed' ? 'viewAgain' : summary.status === 'in_progress' ? 'continue' : 'start';
          return (
            <NavigationRow
              key={guide.id}
              title={t(guide.titleKey, { ns: 'guides' })}
              copy={t('guideProgress', { status: t(status, { ns: 'common' }), handled: summary.handled, total: summary.total })}
              value={t(value)}
              onClick={() => settings.onOpenGuide(guide.id)}
              testId={`guide-${guide.id}`}
            />
          );
        })}
      </SettingsSection>
      <DiagnosticsSection />
      <SettingsSection title={t('supportAndLegal')}>
        {SUPPORT_LINKS.map((link) => (
          <NavigationRow
            key={link.key}
            title={t(link.text)}
            icon={<ExternalLink size={16} aria-hidden className="settings-row-chevron" />}
            onClick={() => void about.onOpenSupportLink(link.key)}
            testId={`support-${link.key}`}
          />
        ))}
        <NavigationRow
          title={t('thirdPartyLicenses')}
          copy={t('thirdPartyLicensesCopy')}
          onClick={() => navigation.setSettingsPage('licenses')}
          testId="open-licenses"
        />
      </SettingsSection>
    </>
  );
}
