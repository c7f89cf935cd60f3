export type Page = 'calendar' | 'projects' | 'insights' | 'settings';
export type SettingsPage = 'root' | 'data' | 'about' | 'licenses';
export type WhitespaceDisplay = 'rate' | 'hours';
export type FocusStatus = 'running' | 'pending' | 'none';
