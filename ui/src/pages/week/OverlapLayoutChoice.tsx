import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { OVERLAP_LAYOUTS, type OverlapLayout } from '@core/sideBySide';

// "Overlapping events: side by side / grouped" in the display options.
export function OverlapLayoutChoice({ layout, onChange }: { layout: OverlapLayout; onChange: (layout: OverlapLayout) => void }) {
  const { t } = useTranslation('calendar');
  const label = useId();
  return (
    <div className="overlap-layout" role="radiogroup" aria-labelledby={label}>
      <span id={label} className="control-label">
        {t('weekTools.overlapLayout')}
      </span>
      <div className="insights-segmented">
        {[...OVERLAP_LAYOUTS].reverse().map((option) => (
          <button key={option} type="button" role="radio" aria-checked={layout === option} onClick={() => onChange(option)}>
            {t(option === 'sideBySide' ? 'weekTools.sideBySide' : 'weekTools.grouped')}
          </button>
        ))}
      </div>
    </div>
  );
}
