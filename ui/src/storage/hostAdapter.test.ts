import { afterEach, describe, expect, it } from 'vitest';
import type { CompleteData } from '@core/envelope';
import { createEnvelope } from '@core/envelope';
import { GETTING_STARTED_GUIDE, emptyGuideState, ensureGuideRun } from '@core/guide';
import { defaultAppData } from '@core/records';
import { installFakeHost, removeFakeHost } from '../host/fakeHost';
import { documentText } from './documentText';
import { createHostAdapter } from './hostAdapter';
import { cutStartView, weekStartOf } from '@core/startView';
import { createStorageAdapter } from './index';

const data: CompleteData = {
  appData: defaultAppData('Ada'),
  guideState: ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, true),
  languagePreference: 'en',
};

afterEach(removeFakeHost);

describe('host adapter', () => {
  it('is the adapter chosen when the bridge is present', () => {
    expect('selectDirectory' in createStorageAdapter()).toBe(false);
    installFakeHost({});
    expect('selectDirectory' in createStorageAdapter()).toBe(true);
  });

  it('checks a loaded document and passes a missing one as null', async () => {
    const envelope = createEnvelope(data);
    const answers: unknown[] = [envelope, null, { formatVersion: 2 }];
    installFakeHost({ load_primary_document: () => ({ directory: '/d', document: answers.shift() }) });
    const adapter = createHostAdapter();
    expect(await adapter.load()).toEqual({ directory: '/d', document: envelope });
    expect(await adapter.load()).toEqual({ directory: '/d', document: null });
    await expect(adapter.load()).rejects.toThrow('newer-version');
  });

  it('takes a start view of this week and refuses, never fails on, anything else', async () => {
    const now = new Date(2026, 2, 4, 12);
    const view = JSON.parse(JSON.stringify(cutStartView(createEnvelope(data), weekStartOf(now))));
    const answers: (() => unknown)[] = [
      () => view,
      () => null,
      () => ({ ...view, weekStart: '2026-02-02' }),
      () => ({ ...view, document: { formatVersion: 2 } }),
      () => {
        // A damaged file's text: the bridge refuses the answer.
        throw new SyntaxError('JSON Parse error: Unexpected EOF');
      },
    ];
    installFakeHost({ load_start_view: () => answers.shift()!() });
    const adapter = createHostAdapter();
    expect(await adapter.loadStartView(now)).toEqual(view);
    for (let i = 0; i < 4; i += 1) expect(await adapter.loadStartView(now)).toBeNull();
  });

  it('sends a start view as text beside the revision it was cut from', async () => {
    const host = installFakeHost({ keep_start_view: () => true });
    const view = cutStartView(createEnvelope(data, 'primary', { newRevision: () => 'r7' }), '2026-03-02');
    await createHostAdapter().keepStartView(view);
    expect(host.calls).toEqual([{ name: 'keep_start_view', args: { revision: 'r7', documentText: JSON.stringify(view) } }]);
  });

  it('reads the three legacy keys from one opened store', async () => {
    const stored: Record<string, unknown> = { 'app-data': { profileName: 'Old' }, 'language-preference': 'fr' };
    const host = installFakeHost({
      'plugin:store|load': () => 7,
      'plugin:store|get': ({ rid, key }) => {
        expect(rid).toBe(7);
        const k = key as string;
        return k in stored ? [stored[k], true] : [null, false];
      },
    });
    expect(await createHostAdapter().loadLegacy()).toEqual({
      appData: { profileName: 'Old' },
      guideState: null,
      languagePreference: 'system',
    });
    expect(host.calls.filter((c) => c.name === 'plugin:store|load')).toEqual([
      { name: 'plugin:store|load', args: { path: 'wendmoor.json', options: { autoSave: true, defaults: {} } } },
    ]);
  });

  it('writes and clears legacy keys through a reopened store that is saved afterwards', async () => {
    const host = installFakeHost({ 'plugin:store|load': () => 3, 'plugin:store|delete': () => true });
    const adapter = createHostAdapter();
    await adapter.writeLegacyLanguage('zh-CN');
    await adapter.clearLegacyGuideState();
    expect(host.calls.map((c) => [c.name, c.args])).toEqual([
      ['plugin:store|load', { path: 'wendmoor.json', options: { autoSave: true, defaults: {} } }],
      ['plugin:store|set', { rid: 3, key: 'language-preference', value: 'zh-CN' }],
      ['plugin:store|save', { rid: 3 }],
      ['plugin:store|load', { path: 'wendmoor.json', options: { autoSave: true, defaults: {} } }],
      ['plugin:store|delete', { rid: 3, key: 'guide-state' }],
      ['plugin:store|save', { rid: 3 }],
    ]);
  });

  it('maps saves, exports, restores and folder operations to their commands', async () => {
    const envelope = createEnvelope(data);
    const host = installFakeHost({
      export_json_document: () => false,
      choose_json_document: () => [],
      select_data_directory: () => ({ selectionId: 9, directory: '/chosen', document: envelope }),
    });
    const adapter = createHostAdapter(() => new Date('2026-03-02T08:05:00.000Z'));
    await adapter.save(envelope, null);
    await adapter.save(envelope, 'r1', true);
    expect(await adapter.export(envelope)).toBe(false);
    await expect(adapter.chooseRestore()).rejects.toThrow('invalid-document');
    expect(await adapter.selectDirectory()).toEqual({ selectionId: 9, directory: '/chosen', document: envelope });
    await adapter.moveDirectory(9, envelope, true);
    await adapter.activateDirectory(9);
    await adapter.cancelDirectorySelection(9);
    await adapter.replace(envelope);
    await adapter.deleteDocument();
    expect(host.calls.map((c) => [c.name, c.args])).toEqual([
      ['save_primary_document', { expectedRevision: null, force: false, documentText: documentText(envelope) }],
      ['save_primary_document', { expectedRevision: 'r1', force: true, documentText: documentText(envelope) }],
      ['export_json_document', { defaultFileName: 'wendmoor-backup-20260302-0805.json', document: envelope }],
      ['choose_json_document', {}],
      ['select_data_directory', {}],
      ['move_data_directory', { selectionId: 9, document: envelope, replace: true }],
      ['use_existing_directory', { selectionId: 9 }],
      ['cancel_data_directory_selection', { selectionId: 9 }],
      ['replace_primary_document', { document: envelope }],
      ['delete_saved_data', {}],
    ]);
  });

  it('passes the host error string through unchanged', async () => {
    installFakeHost({
      save_primary_document: () => {
        throw { code: 'REVISION_CONFLICT', message: 'REVISION_CONFLICT' };
      },
    });
    await expect(createHostAdapter().save(createEnvelope(data), 'r')).rejects.toMatchObject({
      code: 'REVISION_CONFLICT',
      message: 'REVISION_CONFLICT',
    });
  });
});
