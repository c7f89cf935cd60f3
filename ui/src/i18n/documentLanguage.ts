import type { LanguageCode } from './languages';

// The only place that touches the document, so the rest also runs where there is none.
export function showLanguageInDocument(language: LanguageCode, title: string): void {
  if (typeof document === 'undefined') return;
  document.documentElement.lang = language;
  document.title = title;
}
