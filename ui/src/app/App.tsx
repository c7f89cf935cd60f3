import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import type { DiagnosticsClient } from '../diagnostics/diagnosticsClient';
import type { StorageClient } from '../storage';
import { ContentArea, LoadingState } from '../shell/ContentArea';
import { ProfileNameDialog } from '../shell/ProfileNameDialog';
import { profileInitial, Sidebar } from '../shell/Sidebar';
import { TopBar } from '../shell/TopBar';
import type { GuideHooks } from './guideHooks';
import { PagePlaceholder } from './PagePlaceholder';
import { useAppController } from './useAppController';

type Props = { storage: StorageClient; diagnostics: DiagnosticsClient; guide?: GuideHooks };

export function App({ storage, diagnostics, guide }: Props) {
  const { t } = useTranslation();
  const app = useAppController(storage, diagnostics, guide);
  const { stored } = app;
  useEdgeTriggeredRecords(stored.storageError, stored.saveState, diagnostics);

  const initial = profileInitial(stored.data.profileName, t('profileInitial'));
  const results = app.searchResults.map((o) => ({
    key: `${o.sourceId}@${o.occurrenceDate}`,
    title: o.title,
    type: o.type,
    date: o.occurrenceDate,
    start: o.start,
  }));

  return (
    <div className="app-frame">
      <Sidebar
        activePage={app.activePage}
        onNavigate={app.navigate}
        whitespaceDisplay={app.whitespaceDisplay}
        onWhitespaceDisplay={app.setWhitespaceDisplay}
        openTime={app.whitespace}
        profileName={stored.data.profileName}
        saveState={stored.saveState}
        onEditProfile={app.editProfile}
      />
      <div className="workspace">
        <TopBar
          activePage={app.activePage}
          settingsPage={app.settingsPage}
          onSettingsPage={app.setSettingsPage}
          onBackToWeek={() => app.navigate('calendar')}
          anchor={app.anchor}
          focus={{ ...app.focus, onOpen: app.openFocus }}
          search={{
            open: app.searchOpen,
            query: app.searchQuery,
            results,
            onToggle: app.toggleSearch,
            onQuery: app.setSearchQuery,
            onChoose: app.chooseSearchResult,
          }}
          initial={initial}
          onEditProfile={app.editProfile}
        />
        <ContentArea
          loaded={stored.loaded}
          storageError={stored.storageError}
          incidentVisible={app.diagnosis.incidentCount !== null}
          innerScroll={app.activePage === 'settings' && app.settingsPage === 'licenses'}
          recovery={{
            onRetry: app.retryLoad,
            onRestore: app.restore,
            onChooseLocation: app.chooseLocation,
            onExportDiagnostics: app.exportDiagnostics,
          }}
          incident={{
            onExportDiagnostics: app.exportDiagnostics,
            onRestart: app.restart,
            onDismiss: app.dismissIncident,
          }}
        >
          {app.activePage === 'insights' && !stored.loaded ? (
            <LoadingState text={t('loading', { ns: 'insights' })} />
          ) : (
            <PagePlaceholder page={app.activePage} />
          )}
        </ContentArea>
      </div>
      {app.textModal?.kind === 'profile' && (
        <ProfileNameDialog
          initialName={app.textModal.value}
          onSave={app.renameProfile}
          onClose={app.closeTextModal}
        />
      )}
    </div>
  );
}

// Records a load failure and a save failure once each time they begin.
function useEdgeTriggeredRecords(storageError: string, saveState: string, diagnostics: DiagnosticsClient) {
  const previousError = useRef('');
  const previousSave = useRef(saveState);
  useEffect(() => {
    if (storageError !== '' && previousError.current === '') diagnostics.record('data_load_failed');
    previousError.current = storageError;
  }, [storageError, diagnostics]);
  useEffect(() => {
    if (saveState === 'error' && previousSave.current !== 'error') diagnostics.record('data_save_failed');
    previousSave.current = saveState;
  }, [saveState, diagnostics]);
}
