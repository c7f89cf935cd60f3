// Kept apart from the importer so the settings page can check a file's size
// without loading the calendar library.
export const MAX_IMPORT_BYTES = 20 * 1024 * 1024;
