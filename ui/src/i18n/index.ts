export {
  fallbackLanguage,
  isLanguageCode,
  isLanguagePreference,
  matchLanguageTags,
  parseLanguagePreference,
  type LanguageCode,
  type LanguagePreference,
} from './languages';
export {
  configureSystemLocale,
  navigatorLanguages,
  readSystemLocale,
  type HostLocaleQuery,
  type SystemLocaleSources,
} from './systemLocale';
export {
  activeLanguage,
  activeLanguageStore,
  applyLanguage,
  defaultProfileName,
  fixedT,
  i18n,
  initLocalization,
  onLanguageChanged,
  resolveLanguage,
  translate,
  type LanguageListener,
  type LocalizationOptions,
  type Translate,
} from './localization';
export { namespaces, resources, type Namespace } from '../../locales';
