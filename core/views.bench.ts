// Cost of the views for a heavy user: ten years of data, 1,000 series, 50,000
// one-off events and a running timer. The week page redraws its view every
// second while the timer runs, so one frame's worth of work must stay well
// under 16 ms. Run with `npx vitest bench --run core/views.bench.ts`.
import { bench, describe } from 'vitest';
import { focusButtonContent } from './focus';
import { computeInsights, computeShareWeek } from './insights';
import type { AppData } from './records';
import { heavyUser } from './sampleData';
import { displayRangeOf, weekOpenTime } from './openTime';
import { searchEvents, buildWeekView } from './weekLayout';

// Stored data arrives through JSON.parse, whose objects V8 treats differently
// from literals, so measure on parsed records.
const appData: AppData = JSON.parse(JSON.stringify(heavyUser()));
const anchor = new Date(2026, 4, 6, 15, 30);
const options = { time: 3000, warmupTime: 1000 };
let tick = anchor.getTime();

describe('week page, heavy user with a running timer', () => {
  bench('buildWeekView + focus button (one redraw)', () => {
    tick += 1000;
    buildWeekView(appData, anchor, '', new Date(tick));
    focusButtonContent(appData.focusSession, tick);
  }, options);

  // Moving to another week right after a change: the grid and the sidebar's
  // open-time figure both need the new week.
  bench('a new week after a change: buildWeekView + sidebar open time', () => {
    const data = { ...appData, events: appData.events.slice() };
    buildWeekView(data, anchor, '', anchor);
    weekOpenTime(data.events, displayRangeOf(data.calendarDisplay), anchor);
  }, options);

  // "Next week" with no change in between: each round a week not kept yet.
  let weeksAhead = 0;
  bench('next week, data unchanged: buildWeekView + sidebar open time', () => {
    weeksAhead += 1;
    const next = new Date(anchor.getFullYear(), anchor.getMonth(), anchor.getDate() + 7 * (weeksAhead % 5000));
    buildWeekView(appData, next, '', next);
    weekOpenTime(appData.events, displayRangeOf(appData.calendarDisplay), next);
  }, options);

  bench('buildWeekView with a search query', () => {
    buildWeekView(appData, anchor, 'series 1', anchor);
  }, options);

  bench('searchEvents', () => {
    searchEvents(appData.events, 'event 4999');
  }, options);
});

describe('insights, heavy user', () => {
  bench('computeInsights, 12 weeks', () => {
    computeInsights(appData.events, anchor, 12, 'en');
  }, options);

  // The first call after a change: a new events array, so no kept week helps.
  bench('computeInsights, 12 weeks, events just changed', () => {
    computeInsights(appData.events.slice(), anchor, 12, 'en');
  }, options);

  bench('computeInsights, 1 week', () => {
    computeInsights(appData.events, anchor, 1, 'zh-CN');
  }, options);

  bench('computeShareWeek', () => {
    computeShareWeek(appData, anchor, 'en', anchor);
  }, options);
});
