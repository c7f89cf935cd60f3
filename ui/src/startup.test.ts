// The host commands the interface sends before the week can be drawn: one
// read of the legacy store, one locale query, the diagnostics status and its
// "ready" record, the start view and the load itself.
import { afterEach, describe, expect, it } from 'vitest';
import type { DocumentEnvelope } from '@core/envelope';
import { createEnvelope } from '@core/envelope';
import { GETTING_STARTED_GUIDE, emptyGuideState, ensureGuideRun } from '@core/guide';
import { defaultAppData, type CalendarEvent, type LanguagePreference } from '@core/records';
import { cutStartView, weekStartOf } from '@core/startView';
import { installFakeHost, removeFakeHost } from './host/fakeHost';
import { startInterface } from './startup';
import type { Controllers } from './controllers';

const START_UP_COMMANDS = [
  'get_diagnostics_status',
  'load_primary_document',
  'load_start_view',
  'plugin:os|locale',
  'plugin:store|get',
  'plugin:store|get',
  'plugin:store|get',
  'plugin:store|load',
  'record_diagnostic_event',
];

function storedDocument(languagePreference: LanguagePreference, events: CalendarEvent[] = []): DocumentEnvelope {
  return createEnvelope({
    appData: { ...defaultAppData('Ada'), events },
    guideState: ensureGuideRun(emptyGuideState(), GETTING_STARTED_GUIDE, true),
    languagePreference,
  });
}

let started: Controllers | undefined;

afterEach(() => {
  started?.storage.dispose();
  started?.diagnostics.dispose();
  started?.focus.dispose();
  started?.settings.dispose();
  started = undefined;
  removeFakeHost();
});

describe('the start-up', () => {
  it.each([
    ['a first start: nothing stored', null, null],
    ['a stored document that follows the system', storedDocument('system'), 'system'],
    ['a stored document in Chinese, mirrored in the legacy slot', storedDocument('zh-CN'), 'zh-CN'],
    ['a stored document whose language differs from the legacy slot', storedDocument('en'), 'zh-CN'],
  ] as const)('sends each command it needs once: %s', async (_case, document, legacyLanguage) => {
    const host = installFakeHost({
      'plugin:store|load': () => 1,
      'plugin:store|get': ({ key }) => (key === 'language-preference' && legacyLanguage !== null ? [legacyLanguage, true] : [null, false]),
      'plugin:os|locale': () => 'zh-Hans-CN',
      'plugin:app|version': () => '0.0.0-host',
      load_primary_document: () => ({ directory: '/data', document }),
      get_diagnostics_status: () => ({ enabled: true, incidentCount: null }),
    });
    started = await startInterface();
    await Promise.all([started.storage.ready, started.diagnostics.ready]);
    // Let the settings page's reading of the system language land too.
    for (let turn = 0; turn < 10; turn += 1) await Promise.resolve();
    expect(started.storage.getSnapshot()).toMatchObject({ loaded: true, storageError: '' });
    expect(started.settings.getSnapshot().systemLanguage).toBe('zh-CN');
    expect(host.calls.map((call) => call.name).sort()).toEqual(START_UP_COMMANDS);
  });

  it('asks for the document right behind the legacy store\'s reads, so the host answers those first', async () => {
    let openStore!: () => void;
    const storeHeld = new Promise<void>((resolve) => (openStore = resolve));
    const host = installFakeHost({
      'plugin:store|load': async () => {
        await storeHeld;
        return 1;
      },
      'plugin:store|get': () => [null, false],
      'plugin:os|locale': () => 'en-GB',
      load_primary_document: () => ({ directory: '/data', document: storedDocument('en') }),
      get_diagnostics_status: () => ({ enabled: true, incidentCount: null }),
    });
    const starting = startInterface();
    for (let turn = 0; turn < 20; turn += 1) await Promise.resolve();
    const askedEarly = host.calls.map((call) => call.name);
    expect(askedEarly).toContain('plugin:os|locale');
    expect(askedEarly).not.toContain('load_primary_document');
    openStore();
    started = await starting;
    await started.storage.ready;
    expect(started.storage.getSnapshot()).toMatchObject({ loaded: true, storageError: '' });
    expect(started.storage.getSnapshot().data.profileName).toBe('Ada');
    const order = host.calls.map((call) => call.name);
    expect(order.filter((name) => name === 'load_primary_document')).toHaveLength(1);
    expect(order.lastIndexOf('plugin:store|get')).toBeLessThan(order.indexOf('load_primary_document'));
  });

  it('draws the week from the start view while the document comes, which then takes its place', async () => {
    const today = new Date();
    const event = (id: string, date: string): CalendarEvent => ({ id, date, start: '09:00', duration: 60, title: id, type: 'rest', note: '' });
    const whole = storedDocument('en', [event('this-week', weekStartOf(today)), event('long-ago', '2001-01-01')]);
    const view = JSON.parse(JSON.stringify(cutStartView(whole, weekStartOf(today))));
    let sendDocument!: () => void;
    const documentHeld = new Promise<void>((resolve) => (sendDocument = resolve));
    const host = installFakeHost({
      'plugin:store|load': () => 1,
      'plugin:store|get': () => [null, false],
      'plugin:os|locale': () => 'en-GB',
      load_start_view: () => view,
      load_primary_document: async () => {
        await documentHeld;
        return { directory: '/data', document: JSON.parse(JSON.stringify(whole)) };
      },
      get_diagnostics_status: () => ({ enabled: true, incidentCount: null }),
    });
    started = await startInterface();
    const { storage } = started;
    for (let turn = 0; turn < 20 && !storage.getSnapshot().previewing; turn += 1) await new Promise((r) => setTimeout(r, 0));
    expect(storage.getSnapshot()).toMatchObject({ previewing: true, loaded: false });
    expect(storage.getSnapshot().data.events.map((e) => e.id)).toEqual(['this-week']);
    // Nothing done to the view can stay: it would be lost when the document comes.
    storage.dispatch({ type: 'calendar.delete', eventId: 'this-week' });
    expect(storage.getSnapshot().data.events.map((e) => e.id)).toEqual(['this-week']);
    const order = host.calls.map((call) => call.name);
    expect(order.indexOf('load_start_view')).toBeLessThan(order.indexOf('load_primary_document'));

    sendDocument();
    await storage.ready;
    expect(storage.getSnapshot()).toMatchObject({ previewing: false, loaded: true, storageError: '' });
    expect(storage.getSnapshot().data.events.map((e) => e.id)).toEqual(['this-week', 'long-ago']);
    expect(host.calls.map((call) => call.name)).not.toContain('save_primary_document');
  });
});
