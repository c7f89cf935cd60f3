// The host's codes for the conditions the interface tells apart. The host
// keeps its exact texts for people; code branches on these alone. The
// browser adapter reports its own failures with the same codes.

export const REVISION_CONFLICT = 'REVISION_CONFLICT';
export const TARGET_EXISTS = 'TARGET_EXISTS';
export const DIRECTORY_SELECTION_INVALID = 'DIRECTORY_SELECTION_INVALID';
/** The new data folder is in use, but the old one's primary file stayed. */
export const OLD_PRIMARY_KEPT = 'OLD_PRIMARY_KEPT';

/** The primary file could not be read. */
export const DATA_FILE_UNREADABLE = 'DATA_FILE_UNREADABLE';
/** The primary file is not valid JSON. */
export const DATA_FILE_INVALID = 'DATA_FILE_INVALID';
/** Where the data lives could not be found out or read. */
export const DATA_FOLDER_UNREADABLE = 'DATA_FOLDER_UNREADABLE';
export const CONFIG_FOLDER_UNKNOWN = 'CONFIG_FOLDER_UNKNOWN';
export const APP_DATA_FOLDER_UNKNOWN = 'APP_DATA_FOLDER_UNKNOWN';
export const LOCATION_UNREADABLE = 'LOCATION_UNREADABLE';
export const LOCATION_DAMAGED = 'LOCATION_DAMAGED';
