// Reads a calendar file off the window's thread and posts back the preview.

import { readCalendarFile } from '@core/calendarImport';
import type { ReadRequest } from './calendarFiles';

self.onmessage = (event: MessageEvent<ReadRequest>) => {
  const { text, target, now } = event.data;
  self.postMessage(readCalendarFile(text, target, { now: new Date(now), newId: () => crypto.randomUUID() }));
};
