import { en } from './en';
import { zhCN } from './zh-CN';

export type { LocaleTable } from './en';

/** Every text of the interface, by language code, namespace and key. Compiled in; nothing is fetched. */
export const resources = {
  en,
  'zh-CN': zhCN,
} as const;

export type Namespace = keyof typeof en;

/** The seven namespaces, `common` first because it is the default. */
export const namespaces = Object.keys(en) as Namespace[];
