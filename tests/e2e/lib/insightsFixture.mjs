// The insights page's fixture: the realistic week of weekFixture.mjs (Monday
// 11 May 2026, "now" Wednesday 13 May 09:30 in Europe/Berlin) with focus in the
// weeks before it, so the 4- and 12-week trends have shape, and an empty week
// far in the past. No running timer, so nothing ticks during screenshots.
import { PROJECT_ID, completeData, weekEvents } from './weekFixture.mjs';

export { NOW, TIME_ZONE, envelope } from './weekFixture.mjs';

const id = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;

export const DELETED_PROJECT_ID = id(901);

function earlierFocus() {
  const records = [];
  // Mondays 16 Feb .. 4 May: a few focus records a week, growing and dipping.
  const pattern = [60, 90, 45, 120, 150, 75, 100, 180, 140, 60, 200, 160];
  const mondays = ['2026-02-16', '2026-02-23', '2026-03-02', '2026-03-09', '2026-03-16', '2026-03-23', '2026-03-30',
    '2026-04-06', '2026-04-13', '2026-04-20', '2026-04-27', '2026-05-04'];
  mondays.forEach((monday, i) => {
    const [y, m, d] = monday.split('-').map(Number);
    const tuesday = new Date(Date.UTC(y, m - 1, d + 1)).toISOString().slice(0, 10);
    const thursday = new Date(Date.UTC(y, m - 1, d + 3)).toISOString().slice(0, 10);
    records.push(
      { id: id(2000 + 2 * i), date: tuesday, start: '09:00', duration: pattern[i], title: `Deep work ${i + 1}`, type: 'focus', note: '', projectId: PROJECT_ID },
      { id: id(2001 + 2 * i), date: thursday, start: '14:00', duration: 30 + (i % 3) * 15, title: `Review ${i + 1}`, type: 'focus', note: '' },
    );
  });
  return records;
}

export function insightsEvents() {
  return [
    ...weekEvents(),
    ...earlierFocus(),
    // A focus record of a project that no longer exists.
    { id: id(3000), date: '2026-05-15', start: '15:00', duration: 40, title: 'Old project notes', type: 'focus', note: '', projectId: DELETED_PROJECT_ID },
  ];
}

export function insightsData(languagePreference = 'en') {
  return completeData(
    {
      events: insightsEvents(),
      projects: [
        { id: PROJECT_ID, name: 'Book draft', description: 'Finish the first draft', color: '#6f8f74', archived: false, createdAt: '2026-03-01T09:00:00.000Z' },
      ],
      priorities: [{ weekStart: '2026-05-11', title: 'Finish chapter three', completed: true, projectId: PROJECT_ID }],
      // Of the four life commitments that have ended by Wednesday morning
      // (breakfast Monday to Wednesday, Tuesday's swim): two kept, one missed.
      outcomes: [
        { eventId: id(1), date: '2026-05-11', outcome: 'kept' },
        { eventId: id(1), date: '2026-05-12', outcome: 'kept' },
        { eventId: id(2), date: '2026-05-12', outcome: 'missed' },
      ],
    },
    languagePreference,
  );
}
