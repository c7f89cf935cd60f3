import fc from 'fast-check';
import settings from '../build-settings.json';
import { describe, expect, it } from 'vitest';
import { ENVELOPE_ERRORS, EnvelopeError, createEnvelope, defaultExportFileName, parseEnvelope, summarizeEnvelope } from './envelope';
import type { CompleteData } from './envelope';
import { emptyGuideState } from './guide';
import { defaultAppData } from './records';
import { reduceAppData } from './reducer';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

function completeData(): CompleteData {
  return { appData: defaultAppData('Guest'), guideState: emptyGuideState(), languagePreference: 'system' };
}

function validEnvelope(): Record<string, any> {
  return JSON.parse(JSON.stringify(createEnvelope(completeData(), 'primary', { now: new Date(Date.UTC(2026, 4, 4, 7, 30)) })));
}

function codeOf(value: unknown): string | undefined {
  try {
    parseEnvelope(value);
    return undefined;
  } catch (error) {
    return (error as Error).message;
  }
}

describe('createEnvelope', () => {
  it('writes the header in table order around the given data', () => {
    const data = completeData();
    const envelope = createEnvelope(data, undefined, { now: new Date(Date.UTC(2026, 4, 4, 7, 30, 5, 9)), newRevision: () => 'rev-1' });
    expect(Object.keys(envelope)).toEqual(['formatVersion', 'appVersion', 'documentType', 'savedAt', 'revision', 'data']);
    expect(envelope).toEqual({
      formatVersion: 1,
      appVersion: settings.appVersion,
      documentType: 'primary',
      savedAt: '2026-05-04T07:30:05.009Z',
      revision: 'rev-1',
      data,
    });
    expect(envelope.data).toBe(data);
  });

  it('draws a fresh version-4 UUID for every envelope by default', () => {
    const a = createEnvelope(completeData(), 'backup');
    const b = createEnvelope(completeData(), 'backup');
    expect(a.revision).toMatch(UUID_V4);
    expect(b.revision).toMatch(UUID_V4);
    expect(a.revision).not.toBe(b.revision);
    expect(a.documentType).toBe('backup');
    expect(parseEnvelope(a)).toBe(a);
  });
});

describe('parseEnvelope', () => {
  it.each<[string, unknown, string | undefined]>([
    ['a valid primary envelope', validEnvelope(), undefined],
    ['a backup envelope', { ...validEnvelope(), documentType: 'backup' }, undefined],
    ['an unknown top-level member', { ...validEnvelope(), extra: true }, undefined],
    ['null', null, 'invalid-document'],
    ['an array', [validEnvelope()], 'invalid-document'],
    ['a string', 'document', 'invalid-document'],
    ['only formatVersion 2', { formatVersion: 2 }, 'newer-version'],
    ['formatVersion 1.5', { ...validEnvelope(), formatVersion: 1.5 }, 'newer-version'],
    ['formatVersion 0', { ...validEnvelope(), formatVersion: 0 }, 'unsupported-version'],
    ['formatVersion -1', { ...validEnvelope(), formatVersion: -1 }, 'unsupported-version'],
    ['formatVersion 0.5 with no body', { formatVersion: 0.5 }, 'unsupported-version'],
    ['formatVersion "1"', { ...validEnvelope(), formatVersion: '1' }, 'invalid-document'],
    ['no formatVersion', { ...validEnvelope(), formatVersion: undefined }, 'invalid-document'],
    ['documentType "export"', { ...validEnvelope(), documentType: 'export' }, 'invalid-document'],
    ['a savedAt that is not a date', { ...validEnvelope(), savedAt: 'yesterday' }, 'invalid-document'],
    ['a numeric revision', { ...validEnvelope(), revision: 7 }, 'invalid-document'],
    ['appVersion missing', { ...validEnvelope(), appVersion: undefined }, 'invalid-document'],
    ['data as an array', { ...validEnvelope(), data: [] }, 'invalid-document'],
  ])('%s → %s', (_, value, code) => {
    expect(codeOf(value)).toBe(code);
  });

  it.each<[string, (data: Record<string, any>) => void]>([
    ['languagePreference fr', (d) => (d.languagePreference = 'fr')],
    ['a missing guideState', (d) => delete d.guideState],
    ['a guideState whose runs is an array', (d) => (d.guideState.runs = [])],
    ['an appData event with projectId null', (d) => d.appData.events.push({ id: 'e', date: '2026-05-04', start: '09:00', duration: 5, title: '', type: 'rest', note: '', projectId: null })],
  ])('a body with %s is an invalid document', (_, edit) => {
    const envelope = validEnvelope();
    edit(envelope.data);
    expect(codeOf(envelope)).toBe('invalid-document');
  });

  it('fails with an EnvelopeError carrying the code', () => {
    expect(() => parseEnvelope({ formatVersion: 3 })).toThrow(EnvelopeError);
    expect(() => parseEnvelope({ formatVersion: 3 })).toThrow('newer-version');
  });

  it('on arbitrary JSON either throws one of the three codes or returns the input itself', () => {
    const envelopeLike = fc.record(
      {
        formatVersion: fc.oneof(fc.constant(1), fc.double(), fc.string()),
        appVersion: fc.oneof(fc.string(), fc.jsonValue()),
        documentType: fc.constantFrom('primary', 'backup', 'other'),
        savedAt: fc.oneof(fc.constant('2026-05-04T07:30:00.000Z'), fc.string()),
        revision: fc.oneof(fc.uuid(), fc.jsonValue()),
        data: fc.oneof(
          fc.constant(completeData()),
          fc.record({ appData: fc.jsonValue(), guideState: fc.jsonValue(), languagePreference: fc.constantFrom('system', 'en', 'fr') }),
          fc.jsonValue(),
        ),
      },
      { requiredKeys: [] },
    );
    fc.assert(
      fc.property(fc.oneof(fc.jsonValue(), envelopeLike), (value) => {
        const snapshot = JSON.stringify(value);
        try {
          expect(parseEnvelope(value)).toBe(value);
        } catch (error) {
          expect(error).toBeInstanceOf(EnvelopeError);
          expect(ENVELOPE_ERRORS).toContain((error as Error).message);
        }
        expect(JSON.stringify(value)).toBe(snapshot);
      }),
      { numRuns: 2000 },
    );
  });
});

describe('document round trip', () => {
  it('keeps unknown members inside appData and guideState through parse, reduce and a new envelope', () => {
    const stored = validEnvelope();
    stored.data.appData.theme = { accent: 'moss' };
    stored.data.appData.events.push({ id: 'e', date: '2026-05-04', start: '09:00', duration: 30, title: 'Tea', type: 'life', note: '', mood: 'calm' });
    stored.data.guideState.seenTips = ['a'];
    const text = JSON.stringify(stored);

    const loaded = parseEnvelope(JSON.parse(text));
    const appData = reduceAppData(loaded.data.appData, { type: 'profile.rename', name: 'Mira' });
    const next = JSON.parse(JSON.stringify(createEnvelope({ ...loaded.data, appData })));

    expect(next.data.appData.theme).toEqual({ accent: 'moss' });
    expect(next.data.appData.events[0].mood).toBe('calm');
    expect(next.data.appData.profileName).toBe('Mira');
    expect(next.data.guideState.seenTips).toEqual(['a']);
    expect(next.revision).not.toBe(stored.revision);
  });
});

describe('summarizeEnvelope and defaultExportFileName', () => {
  it('counts events, projects and priorities', () => {
    const envelope = createEnvelope(completeData(), 'backup', { now: new Date(Date.UTC(2026, 4, 4)), newRevision: () => 'r' });
    const appData = envelope.data.appData;
    appData.events.push({ id: 'e', date: '2026-05-04', start: '09:00', duration: 30, title: 'Tea', type: 'life', note: '' });
    appData.priorities.push({ weekStart: '2026-05-04', title: 'Write', completed: false });
    expect(summarizeEnvelope(envelope)).toEqual({ appVersion: settings.appVersion, savedAt: '2026-05-04T00:00:00.000Z', events: 1, projects: 0, priorities: 1 });
  });

  it.each([
    [new Date(Date.UTC(2026, 11, 31, 23, 59, 30)), 'wendmoor-backup-20261231-2359.json'],
    [new Date(Date.UTC(2026, 0, 2, 3, 4, 59, 999)), 'wendmoor-backup-20260102-0304.json'],
  ])('names an export made at %s by its UTC minute', (now, name) => {
    expect(defaultExportFileName(now)).toBe(name);
  });
});
