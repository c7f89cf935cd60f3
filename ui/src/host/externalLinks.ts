// The one rule for leaving the program: only HTTPS addresses, in the system
// browser under the host, in a new browsing context with neither opener nor
// referrer outside it.

import { invoke, isInsideHost } from './bridge';

export const UNSUPPORTED_EXTERNAL_URL = 'unsupported-external-url';

type WindowOpen = (url: string, target: string, features: string) => unknown;

export async function openExternalUrl(url: string, open: WindowOpen = (...args) => window.open(...args)): Promise<void> {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    throw new Error(UNSUPPORTED_EXTERNAL_URL);
  }
  if (parsed.protocol !== 'https:') throw new Error(UNSUPPORTED_EXTERNAL_URL);
  if (isInsideHost()) {
    await invoke('plugin:opener|open_url', { url });
    return;
  }
  open(url, '_blank', 'noopener,noreferrer');
}
