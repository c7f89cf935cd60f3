import { useTranslation } from 'react-i18next';
import { Sparkles } from 'lucide-react';

export function GuideInvite({ onView, onDismiss }: { onView: () => void; onDismiss: () => void }) {
  const { t } = useTranslation('guides');
  return (
    <section className="guide-invite" role="status" aria-label={t('inviteTitle')} data-testid="guide-invite">
      <Sparkles size={20} aria-hidden />
      <div>
        <h2>{t('inviteTitle')}</h2>
        <p>{t('inviteCopy')}</p>
        <div className="button-row">
          <button type="button" className="button primary" onClick={onView}>
            {t('viewNew')}
          </button>
          <button type="button" className="button" onClick={onDismiss}>
            {t('dismiss')}
          </button>
        </div>
      </div>
    </section>
  );
}
