import { useTranslation } from 'react-i18next';
import { BellRing } from 'lucide-react';
import { useControllers, useOptionalControllers } from '../controllers';
import type { LifeController } from '../controllers/life';
import { useStore } from '../controllers/store';
import '../../assets/styles/life.css';

// Over the frame when a running focus timer reaches a life commitment.
export function BoundaryNotice() {
  const { t } = useTranslation('calendar');
  const { life } = useControllers();
  const { notice } = useStore(life);
  if (notice === null) return null;
  return (
    <section className="boundary-notice" role="alert" aria-labelledby="boundary-notice-text" data-testid="boundary-notice">
      <BellRing size={18} aria-hidden />
      <p id="boundary-notice-text">
        {t('lifeFirst.startsNow', { title: notice.title })} · {t('lifeFirst.stopFocusAt', { time: notice.time })}
      </p>
      <div className="boundary-notice-actions">
        <button type="button" className="button primary" onClick={life.stopAtBoundary}>
          {t('lifeFirst.stopAt', { time: notice.time })}
        </button>
        <button type="button" className="button" onClick={life.keepGoing}>
          {t('lifeFirst.keepGoing')}
        </button>
      </div>
    </section>
  );
}

const BOUNDARY_KEYS = { rest: 'lifeFirst.boundaryRest', health: 'lifeFirst.boundaryHealth', life: 'lifeFirst.boundaryLife' } as const;

/** The rail's line about the coming boundary while a timer runs. */
export function FocusBoundaryLine() {
  const controllers = useOptionalControllers();
  return controllers === null ? null : <BoundaryLine life={controllers.life} />;
}

function BoundaryLine({ life }: { life: LifeController }) {
  const { t } = useTranslation('calendar');
  const { boundary } = useStore(life);
  if (boundary === null || boundary.occurrence.type === 'focus') return null;
  return (
    <p className="focus-boundary-line" data-testid="focus-boundary">
      {t(BOUNDARY_KEYS[boundary.occurrence.type], { time: boundary.occurrence.start })}
    </p>
  );
}
