// The persisted document: a small header around the complete data.

import settings from '../build-settings.json';
import type { GuideState } from './guide';
import { isValidGuideState } from './guide';
import { randomId } from './ids';
import type { IdSource } from './ids';
import { isRecord } from './objects';
import { isLanguagePreference } from './records';
import type { AppData, LanguagePreference, Timestamp } from './records';
import { isValidAppData, parseDateTime } from './validate';

export const FORMAT_VERSION = 1;
// The version every part of the program reports, from the build settings.
export const APP_VERSION: string = settings.appVersion;

export type DocumentType = 'primary' | 'backup';

export interface CompleteData {
  appData: AppData;
  guideState: GuideState;
  languagePreference: LanguagePreference;
}

export interface DocumentEnvelope {
  formatVersion: number;
  appVersion: string;
  documentType: DocumentType;
  savedAt: Timestamp;
  revision: string;
  data: CompleteData;
}

export const ENVELOPE_ERRORS = ['invalid-document', 'newer-version', 'unsupported-version'] as const;
export type EnvelopeErrorCode = (typeof ENVELOPE_ERRORS)[number];

/** A rejected document; the message is the code callers branch on. */
export class EnvelopeError extends Error {
  readonly code: EnvelopeErrorCode;
  constructor(code: EnvelopeErrorCode) {
    super(code);
    this.name = 'EnvelopeError';
    this.code = code;
  }
}

export interface EnvelopeSources {
  /** The moment recorded as savedAt; the current time when absent. */
  now?: Date;
  /** Source of the revision; a random UUID when absent. */
  newRevision?: IdSource;
}

export function createEnvelope(
  data: CompleteData,
  documentType: DocumentType = 'primary',
  sources: EnvelopeSources = {},
): DocumentEnvelope {
  const now = sources.now ?? new Date();
  const newRevision = sources.newRevision ?? randomId;
  return {
    formatVersion: FORMAT_VERSION,
    appVersion: APP_VERSION,
    documentType,
    savedAt: now.toISOString(),
    revision: newRevision(),
    data,
  };
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (!isRecord(value)) return false;
  const proto: unknown = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

/**
 * The value itself when it is a valid envelope, unchanged; otherwise throws an
 * EnvelopeError. Version tests come first, so a newer format is reported as
 * such even when its body would fail this version's checks.
 */
export function parseEnvelope(value: unknown): DocumentEnvelope {
  if (!isPlainObject(value)) throw new EnvelopeError('invalid-document');
  const { formatVersion } = value;
  if (typeof formatVersion !== 'number') throw new EnvelopeError('invalid-document');
  if (formatVersion > FORMAT_VERSION) throw new EnvelopeError('newer-version');
  if (formatVersion !== FORMAT_VERSION) throw new EnvelopeError('unsupported-version');
  const { data } = value;
  const valid =
    typeof value.appVersion === 'string' &&
    (value.documentType === 'primary' || value.documentType === 'backup') &&
    !Number.isNaN(parseDateTime(value.savedAt)) &&
    typeof value.revision === 'string' &&
    isPlainObject(data) &&
    isValidAppData(data.appData) &&
    isLanguagePreference(data.languagePreference) &&
    isValidGuideState(data.guideState);
  if (!valid) throw new EnvelopeError('invalid-document');
  return value as unknown as DocumentEnvelope;
}

export interface EnvelopeSummary {
  appVersion: string;
  savedAt: Timestamp;
  events: number;
  projects: number;
  priorities: number;
}

export function summarizeEnvelope(envelope: DocumentEnvelope): EnvelopeSummary {
  const { appData } = envelope.data;
  return {
    appVersion: envelope.appVersion,
    savedAt: envelope.savedAt,
    events: appData.events.length,
    projects: appData.projects.length,
    priorities: appData.priorities.length,
  };
}

/** wendmoor-backup-YYYYMMDD-HHMM.json, the time in UTC to the minute. */
export function defaultExportFileName(now: Date): string {
  const stamp = now.toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 13);
  return `wendmoor-backup-${stamp}.json`;
}
