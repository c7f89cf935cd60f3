import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Layers } from 'lucide-react';
import { weekdayShortLabel } from '@core/dateLabels';
import { minutesOfTime, timeOfMinutes } from '@core/dates';
import type { Occurrence } from '@core/records';
import { Dialog } from '../frame/Dialog';

type Props = {
  title: string;
  occurrences: Occurrence[];
  onChoose: (occurrence: Occurrence) => void;
  onClose: () => void;
};

/** Rows shown at first, and added by each "Show more". */
export const CHOOSER_PAGE = 40;

// Picks one of several occurrences: a group that shares a slot, or those
// outside the display range. A slot of hundreds of events opens with the
// first rows only: laying all of them out would hold the dialog back.
export function OverlapChooser({ title, occurrences, onChoose, onClose }: Props) {
  const { t, i18n } = useTranslation('calendar');
  const [limit, setLimit] = useState(CHOOSER_PAGE);
  const list = useRef<HTMLUListElement>(null);
  const showMore = () => {
    const first = limit;
    setLimit(limit + CHOOSER_PAGE);
    // Focus moves to the first new row, where reading goes on.
    requestAnimationFrame(() => list.current?.querySelectorAll<HTMLButtonElement>('li > button')[first]?.focus());
  };
  return (
    <Dialog
      title={title}
      description={t('overlapCount', { count: occurrences.length })}
      icon={<Layers size={22} aria-hidden />}
      onClose={onClose}
      className="overlap-chooser"
    >
      <ul className="chooser-list" ref={list}>
        {occurrences.slice(0, limit).map((occurrence) => (
          <li key={occurrence.id}>
            <button type="button" onClick={() => onChoose(occurrence)}>
              <span className="dot" data-type={occurrence.type} aria-hidden />
              <span className="chooser-text">
                <span className="chooser-title">{occurrence.title}</span>
                <small className="figures">
                  {/* Earlier and later events span the whole week: the day tells them apart. */}
                  <span className="chooser-day">{weekdayShortLabel(occurrence.occurrenceDate, i18n.language)}</span> · {occurrence.start}–{timeOfMinutes(minutesOfTime(occurrence.start) + occurrence.duration)} · {t(occurrence.type)}
                </small>
              </span>
            </button>
          </li>
        ))}
      </ul>
      {occurrences.length > limit && (
        <button type="button" className="link-button chooser-more" onClick={showMore}>
          {t('weekTools.showMore', { count: occurrences.length - limit })}
        </button>
      )}
    </Dialog>
  );
}
