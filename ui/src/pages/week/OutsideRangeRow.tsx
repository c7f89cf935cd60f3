import { useTranslation } from 'react-i18next';
import type { Occurrence } from '@core/records';

type Props = {
  early: Occurrence[];
  late: Occurrence[];
  onChoose: (title: string, occurrences: Occurrence[]) => void;
};

// Buttons for the occurrences that lie wholly before or after the display range.
export function OutsideRangeRow({ early, late, onChoose }: Props) {
  const { t } = useTranslation('calendar');
  if (early.length === 0 && late.length === 0) return null;
  const earlier = t('earlierEvents', { count: early.length });
  const later = t('laterEvents', { count: late.length });
  return (
    <div className="outside-range">
      {early.length > 0 && (
        <button type="button" className="button" onClick={() => onChoose(earlier, early)}>
          {earlier}
        </button>
      )}
      {late.length > 0 && (
        <button type="button" className="button" onClick={() => onChoose(later, late)}>
          {later}
        </button>
      )}
    </div>
  );
}
