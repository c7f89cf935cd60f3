// A stand-in for the bridge the host injects, for tests of modules that call
// host commands. Unlisted commands answer null.

import type { CommandArgs, DocumentText } from './bridge';

export type FakeCommand = (args: CommandArgs) => unknown;

export interface FakeHost {
  /** `documentText` arrives among the arguments, as the host reads it. */
  calls: { name: string; args: CommandArgs }[];
}

export function installFakeHost(commands: Record<string, FakeCommand>): FakeHost {
  const host: FakeHost = { calls: [] };
  const bridge = {
    async invoke(name: string, args: CommandArgs, documentText?: DocumentText) {
      const text = typeof documentText === 'string' ? documentText : documentText?.flat().join('');
      const received = text === undefined ? args : { ...args, documentText: text };
      host.calls.push({ name, args: received });
      const command = commands[name];
      return command ? command(received) : null;
    },
  };
  (globalThis as { __WENDMOOR_HOST__?: unknown }).__WENDMOOR_HOST__ = bridge;
  return host;
}

export function removeFakeHost(): void {
  delete (globalThis as { __WENDMOOR_HOST__?: unknown }).__WENDMOOR_HOST__;
}
