// Desktop notifications: the host's, or the browser's when the user allowed
// them; otherwise nothing outside the page.
import { invoke, isInsideHost } from './bridge';

export interface DesktopNotice {
  /** Replaces an earlier notice with the same id. */
  id: string;
  title: string;
  body: string;
  /** A date of the week a click brings the window to. */
  weekDate: string;
}

export type NoticeSender = (notice: DesktopNotice) => void;

type BrowserNotification = { onclick: ((this: unknown, event: unknown) => unknown) | null };
type BrowserNotificationClass = {
  new (title: string, options: { body: string; tag: string; icon?: string }): BrowserNotification;
  permission: string;
  requestPermission?: () => Promise<string>;
};

function browserNotification(): BrowserNotificationClass | undefined {
  const candidate = (globalThis as { Notification?: unknown }).Notification;
  return typeof candidate === 'function' ? (candidate as BrowserNotificationClass) : undefined;
}

/** Asks the browser once for permission; the host needs none. */
export function askNotificationPermission(): void {
  if (isInsideHost()) return;
  const api = browserNotification();
  if (api?.permission === 'default') void api.requestPermission?.().catch(() => {});
}

export function createNoticeSender(showWeek: (date: string) => void): NoticeSender {
  return (notice) => {
    if (isInsideHost()) {
      // A session without a notification service simply shows nothing.
      invoke('send_notification', { ...notice }).catch(() => {});
      return;
    }
    const api = browserNotification();
    if (api === undefined || api.permission !== 'granted') return;
    try {
      const shown = new api(notice.title, { body: notice.body, tag: notice.id });
      shown.onclick = () => {
        globalThis.focus?.();
        showWeek(notice.weekDate);
      };
    } catch {
      // Some browsers allow notifications only from a service worker.
    }
  };
}
