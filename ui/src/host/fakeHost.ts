// A stand-in for the bridge the host injects, for tests of modules that call
// host commands. Unlisted commands answer null.

import type { CommandArgs } from './bridge';

export type FakeCommand = (args: CommandArgs) => unknown;

export interface FakeHost {
  calls: { name: string; args: CommandArgs }[];
}

export function installFakeHost(commands: Record<string, FakeCommand>): FakeHost {
  const host: FakeHost = { calls: [] };
  const bridge = {
    async invoke(name: string, args: CommandArgs) {
      host.calls.push({ name, args });
      const command = commands[name];
      return command ? command(args) : null;
    },
  };
  (globalThis as { __WENDMOOR_HOST__?: unknown }).__WENDMOOR_HOST__ = bridge;
  return host;
}

export function removeFakeHost(): void {
  delete (globalThis as { __WENDMOOR_HOST__?: unknown }).__WENDMOOR_HOST__;
}
