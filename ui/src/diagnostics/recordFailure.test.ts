// Kept apart from the other diagnostics tests: their spy on the bridge
// observes every rejection and would hide an unhandled one.
import { afterEach, expect, it } from 'vitest';
import { installFakeHost, removeFakeHost } from '../host/fakeHost';
import { createDiagnosticsClient } from './diagnosticsClient';

afterEach(removeFakeHost);

it('swallows a failed record instead of raising another unhandled rejection', async () => {
  const unhandled: unknown[] = [];
  const onUnhandled = (reason: unknown) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  const host = installFakeHost({
    get_diagnostics_status: () => ({ enabled: true, incidentCount: null }),
    record_diagnostic_event: () => {
      throw 'invalid args for command `record_diagnostic_event`';
    },
  });
  const client = createDiagnosticsClient({ errorTarget: null });
  try {
    client.record('update_current');
    await client.ready;
    await new Promise((resolve) => setTimeout(resolve, 20));
    const events = host.calls.filter((c) => c.name === 'record_diagnostic_event').map((c) => c.args.event);
    expect(events).toEqual(['update_current', 'app_ready']);
    expect(unhandled).toEqual([]);
  } finally {
    client.dispose();
    process.off('unhandledRejection', onUnhandled);
  }
});
