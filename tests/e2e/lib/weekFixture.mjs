// A realistic week for the week-page tests and screenshots: daily, weekly and
// monthly series, focus records, an overlap group of three, events outside the
// display range and a running focus timer. The week is Monday 11 May 2026 to
// Sunday 17 May; "now" is Wednesday 13 May, 09:30 in Europe/Berlin.

import { buildSettings } from './releaseManifest.mjs';

export const TIME_ZONE = 'Europe/Berlin';
export const NOW = '2026-05-13T09:30:00+02:00';
export const WEEK = ['2026-05-11', '2026-05-12', '2026-05-13', '2026-05-14', '2026-05-15', '2026-05-16', '2026-05-17'];

const id = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const event = (n, fields) => ({ id: id(n), start: '09:00', duration: 60, type: 'rest', note: '', ...fields });

export const PROJECT_ID = id(900);

export function guideDone() {
  const skipped = { 'life-commitment': 'skipped', 'focus-record': 'skipped', 'review-results': 'skipped' };
  return {
    runs: { 'getting-started': { version: 2, welcomed: true, exited: true, taskStatuses: skipped } },
    dismissedInvites: ['getting-started:2'],
  };
}

export function weekEvents() {
  return [
    event(1, { date: '2026-04-01', start: '07:00', duration: 30, title: 'Breakfast', type: 'life', recurrence: { frequency: 'daily' } }),
    event(2, { date: '2026-04-07', start: '18:00', duration: 60, title: 'Swim', type: 'health', recurrence: { frequency: 'weekly' } }),
    event(3, { date: '2026-04-13', start: '19:30', duration: 45, title: 'Pay the bills', type: 'life', recurrence: { frequency: 'monthly', monthEndFallback: false } }),
    event(4, { date: '2026-05-11', start: '09:00', duration: 120, title: 'Write chapter three', type: 'focus', projectId: PROJECT_ID }),
    event(5, { date: '2026-05-12', start: '14:00', duration: 90, title: 'Edit outline', type: 'focus', projectId: PROJECT_ID }),
    event(6, { date: '2026-05-14', start: '12:00', duration: 60, title: 'Lunch with Mia' }),
    event(7, { date: '2026-05-14', start: '12:30', duration: 30, title: 'Call Mum', type: 'life' }),
    event(8, { date: '2026-05-14', start: '12:45', duration: 45, title: 'Pharmacy', type: 'health' }),
    event(9, { date: '2026-05-15', start: '21:30', duration: 90, title: 'Late film' }),
    event(10, { date: '2026-05-16', start: '10:00', duration: 150, title: 'Farmers market', type: 'life' }),
    event(11, { date: '2026-05-17', start: '14:30', duration: 90, title: 'Nap', note: 'Phone off' }),
    event(12, { date: '2026-05-13', start: '16:00', duration: 20, title: 'Tea break' }),
    event(13, { date: '2026-05-15', start: '07:15', duration: 75, title: 'Early yoga', type: 'health' }),
  ];
}

/** The complete data of a document; `fields` replaces members of appData. */
export function completeData(fields = {}, languagePreference = 'en') {
  return {
    appData: {
      events: [],
      projects: [],
      priorities: [],
      profileName: 'Robin',
      calendarDisplay: { start: '08:00', end: '21:00' },
      ...fields,
    },
    guideState: guideDone(),
    languagePreference,
  };
}

export function realisticData(languagePreference = 'en') {
  return completeData(
    {
      events: weekEvents(),
      projects: [
        { id: PROJECT_ID, name: 'Book draft', description: 'Finish the first draft', color: '#6f8f74', archived: false, createdAt: '2026-03-01T09:00:00.000Z' },
      ],
      priorities: [{ weekStart: '2026-05-11', title: 'Finish chapter three', completed: false, projectId: PROJECT_ID }],
      focusSession: { status: 'running', startedAt: '2026-05-13T07:05:00.000Z', projectId: PROJECT_ID },
    },
    languagePreference,
  );
}

export function envelope(data) {
  return {
    formatVersion: 1,
    appVersion: buildSettings.appVersion,
    documentType: 'primary',
    savedAt: '2026-05-13T07:00:00.000Z',
    revision: id(999),
    data,
  };
}
