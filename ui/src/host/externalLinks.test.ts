import { afterEach, describe, expect, it, vi } from 'vitest';
import { openExternalUrl } from './externalLinks';

afterEach(() => {
  delete (globalThis as { __WENDMOOR_HOST__?: unknown }).__WENDMOOR_HOST__;
});

describe('external links', () => {
  it.each(['http://wendmoor.app/en/support', 'javascript:alert(1)', 'file:///etc/passwd', 'not a url', ''])(
    'refuses %s',
    async (url) => {
      const open = vi.fn();
      await expect(openExternalUrl(url, open)).rejects.toThrow('unsupported-external-url');
      expect(open).not.toHaveBeenCalled();
    },
  );

  it('opens HTTPS in a new context without opener or referrer outside the host', async () => {
    const open = vi.fn();
    await openExternalUrl('https://wendmoor.app/download', open);
    expect(open).toHaveBeenCalledWith('https://wendmoor.app/download', '_blank', 'noopener,noreferrer');
  });

  it('hands HTTPS to the host opener inside the host', async () => {
    const invoke = vi.fn(async () => null);
    (globalThis as { __WENDMOOR_HOST__?: unknown }).__WENDMOOR_HOST__ = { invoke };
    const open = vi.fn();
    await openExternalUrl('https://wendmoor.app/download', open);
    expect(invoke).toHaveBeenCalledWith('plugin:opener|open_url', { url: 'https://wendmoor.app/download' });
    expect(open).not.toHaveBeenCalled();
  });
});
