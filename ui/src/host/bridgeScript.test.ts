// The page half of the host's bridge (host/src/shell/bridge.js), run against
// a stand-in message handler: how it frames messages and reads failures.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

const SCRIPT = readFileSync(new URL('../../../host/src/shell/bridge.js', import.meta.url), 'utf8');

type Answer = (message: string) => unknown;
interface PageHost {
  invoke(name: string, args?: unknown, documentText?: string | readonly (string | readonly string[])[]): Promise<unknown>;
}

// One page load: a fresh window running the script.
function loadPage(answer: Answer = () => 'null') {
  const posted: string[] = [];
  const window = {
    crypto: globalThis.crypto,
    webkit: {
      messageHandlers: {
        wendmoor: {
          postMessage: async (message: string) => {
            posted.push(message);
            return answer(message);
          },
        },
      },
    },
  } as { __WENDMOOR_HOST__?: PageHost };
  new Function('window', SCRIPT)(window);
  return { host: window.__WENDMOOR_HOST__!, posted };
}

const PART = 1048576;
const partHeader = (message: string) => /^\+([\w-]+) (\d+)\n/.exec(message);

describe('the bridge script', () => {
  it('sends a short document after the message line, as it is', async () => {
    const { host, posted } = loadPage();
    await host.invoke('save_primary_document', { force: false }, '{"a":"\\n"}');
    expect(posted).toEqual(['{"name":"save_primary_document","args":{"force":false}}\n{"a":"\\n"}']);
  });

  it('sends a long document in numbered parts that the message names and counts', async () => {
    const { host, posted } = loadPage();
    const text = 'x'.repeat(PART - 1) + '\ud83c\udf3f' + 'y'.repeat(PART);
    await host.invoke('save_primary_document', { force: true }, text);
    expect(posted).toHaveLength(3);
    const headers = posted.slice(0, 2).map(partHeader);
    const id = headers[0]![1]!;
    expect(headers.map((h) => [h![1], h![2]])).toEqual([
      [id, '0'],
      [id, '1'],
    ]);
    const last = posted[2]!;
    const feed = last.indexOf('\n');
    expect(JSON.parse(last.slice(0, feed))).toEqual({
      name: 'save_primary_document',
      args: { force: true },
      parts: { id, count: 2 },
    });
    const joined = posted.slice(0, 2).map((m) => m.slice(m.indexOf('\n') + 1)).join('') + last.slice(feed + 1);
    expect(joined).toBe(text);
    // The first part stops short of the pair rather than split it.
    expect(posted[0]!.endsWith('x')).toBe(true);
  });

  it('joins a part given as pieces with its header, as a part given whole', async () => {
    const pieces = [['{"a":', '1,'], ['"b":', '2'], ['}']];
    const whole = pieces.map((part) => part.join(''));
    const sent = async (parts: readonly (string | readonly string[])[]) => {
      const { host, posted } = loadPage();
      await host.invoke('save_primary_document', { force: false }, parts);
      // The part ids differ per page load; the rest is the same.
      return posted.map((message) => message.replace(/^\+[\w-]+ /, '+ID ').replace(/"id":"[\w-]+"/, '"id":"ID"'));
    };
    const asPieces = await sent(pieces);
    expect(asPieces).toEqual(await sent(whole));
    expect(asPieces).toEqual([
      '+ID 0\n{"a":1,',
      '+ID 1\n"b":2',
      '{"name":"save_primary_document","args":{"force":false},"parts":{"id":"ID","count":2}}\n}',
    ]);
    // One part given as pieces goes with the message itself.
    expect(await sent([['{"a":', '1}']])).toEqual(['{"name":"save_primary_document","args":{"force":false}}\n{"a":1}']);
  });

  it('reads a long answer part by part, each asked for once the one before has come, and gives the joined document', async () => {
    const document = { directory: '/data', document: { note: 'é🌿'.repeat(40), events: [1, 2, 3] } };
    const text = JSON.stringify(document);
    const parts = [text.slice(0, 50), text.slice(50, 100), text.slice(100)];
    let delivered = 0;
    const { host, posted } = loadPage(async (message) => {
      if (message.startsWith('{')) return '+7 3';
      const [, id, index] = /^-(\d+) (\d+)$/.exec(message)!;
      expect(id).toBe('7');
      // Replies queued together would keep the page from painting until the last.
      expect(Number(index)).toBe(delivered);
      await new Promise((resolve) => setTimeout(resolve, 1));
      delivered += 1;
      return parts[Number(index)];
    });
    await expect(host.invoke('load_primary_document')).resolves.toEqual(document);
    expect(posted.slice(1)).toEqual(['-7 0', '-7 1', '-7 2']);
  });

  it('passes a failed part on as the failure of the call', async () => {
    const { host } = loadPage((message) => {
      if (message.startsWith('{')) return '+1 2';
      if (message === '-1 1') throw new Error(JSON.stringify({ code: null, message: 'answer part requested for an unknown answer' }));
      return '{"a":';
    });
    await expect(host.invoke('load_primary_document')).rejects.toMatchObject({ message: 'answer part requested for an unknown answer' });
  });

  it('never uses a part id twice, within a page load or across loads', async () => {
    const ids = new Set<string>();
    for (let load = 0; load < 3; load += 1) {
      const { host, posted } = loadPage();
      for (let save = 0; save < 3; save += 1) await host.invoke('save_primary_document', {}, ['a', 'b']);
      for (const message of posted) {
        const header = partHeader(message);
        if (header) {
          expect(ids.has(header[1]!)).toBe(false);
          ids.add(header[1]!);
        }
      }
    }
    expect(ids.size).toBe(9);
  });

  it.each([
    ['a host error with its code', '{"code":"REVISION_CONFLICT","message":"REVISION_CONFLICT"}', 'REVISION_CONFLICT', 'REVISION_CONFLICT'],
    ['a host error without a code', '{"code":null,"message":"command x not allowed"}', null, 'command x not allowed'],
    ['a failure of the engine itself', 'The web process went away', null, 'The web process went away'],
  ])('rejects with the code and the exact text (%s)', async (_name, reply, code, message) => {
    const { host } = loadPage(() => {
      throw new Error(reply);
    });
    const failure = await host.invoke('load_primary_document', {}).catch((error: unknown) => error);
    expect(failure).toMatchObject({ code, message });
    expect(String(failure)).toBe(message);
  });

  it('stops a save whose part was refused before its message is sent', async () => {
    const { host, posted } = loadPage((message) => {
      if (message.startsWith('+')) throw new Error('{"code":"MALFORMED_MESSAGE","message":"malformed command message: a part is missing"}');
      return 'null';
    });
    const failure = await host.invoke('save_primary_document', {}, ['a', 'b', 'c']).catch((error: unknown) => error);
    expect(failure).toMatchObject({ code: 'MALFORMED_MESSAGE' });
    expect(posted).toHaveLength(1);
  });
});
