import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Search, X } from 'lucide-react';
import { dateFormat } from '@core/dateLabels';
import { parseDateKey, startOfWeek, toDateKey } from '@core/dates';
import { searchSchedule } from '@core/scheduleSearch';
import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import { OutcomeMark } from '../life/OutcomeControl';

/** Results shown at first, and added by each "Show more". */
export const SEARCH_PAGE = 6;

// The search of the top bar: the same title test as the grid's filter, its
// results nearest to the shown week first, dates in the interface language.
export function SearchBox() {
  const { t, i18n } = useTranslation('calendar');
  const { search, storage, navigation, actions } = useControllers();
  const { open, query } = useStore(search);
  const events = useStore(storage).data.events;
  const { anchor } = useStore(navigation);
  const weekStart = toDateKey(startOfWeek(anchor));
  const results = useMemo(() => searchSchedule(events, query, weekStart), [events, query, weekStart]);
  const [limit, setLimit] = useState(SEARCH_PAGE);
  useEffect(() => setLimit(SEARCH_PAGE), [query]);
  const input = useRef<HTMLInputElement>(null);
  const toggle = useRef<HTMLButtonElement>(null);
  const listId = useId();
  useEffect(() => {
    if (open) input.current?.focus();
  }, [open]);

  // Escape anywhere in the search closes it and leaves focus on its button.
  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key !== 'Escape' || !open) return;
    event.stopPropagation();
    search.toggle();
    toggle.current?.focus();
  };
  const shown = open && query !== '';
  const announcement = !shown
    ? ''
    : results.length === 0
      ? t('noSearchResults')
      : t('searchResultCount', { count: results.length });
  const dateLabel = (key: string) =>
    dateFormat(i18n.language, { year: 'numeric', month: 'short', day: 'numeric', weekday: 'short' }).format(parseDateKey(key));

  return (
    <div className="search" onKeyDown={onKeyDown}>
      {open && (
        <input
          ref={input}
          type="search"
          value={query}
          placeholder={t('searchPlaceholder')}
          aria-label={t('search')}
          aria-controls={shown ? listId : undefined}
          onChange={(event) => search.setQuery(event.target.value)}
        />
      )}
      <button
        ref={toggle}
        type="button"
        className="icon-button"
        aria-label={open ? t('closeSearch') : t('search')}
        aria-expanded={open}
        onClick={search.toggle}
      >
        {open ? <X size={16} aria-hidden /> : <Search size={16} aria-hidden />}
      </button>
      {open && (
        <p className="visually-hidden" role="status">
          {announcement}
        </p>
      )}
      {shown && (
        <div className="search-results" id={listId}>
          {results.length === 0 ? (
            <p className="search-empty">{t('noSearchResults')}</p>
          ) : (
            <>
              <ul aria-label={t('searchResults')}>
                {results.slice(0, limit).map((occurrence) => (
                  <li key={`${occurrence.sourceId}@${occurrence.occurrenceDate}`}>
                    <button type="button" onClick={() => actions.chooseSearchResult(occurrence)}>
                      <span className="dot" data-type={occurrence.type} aria-hidden />
                      <span>{occurrence.title}</span>
                      <OutcomeMark occurrence={occurrence} />
                      <small className="figures">
                        {dateLabel(occurrence.date)} · {occurrence.start}
                      </small>
                    </button>
                  </li>
                ))}
              </ul>
              {results.length > limit && (
                <button type="button" className="search-more" onClick={() => setLimit((n) => n + SEARCH_PAGE)}>
                  {t('weekTools.showMore', { count: results.length - limit })}
                </button>
              )}
            </>
          )}
        </div>
      )}
    </div>
  );
}
