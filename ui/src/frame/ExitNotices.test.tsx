// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { exitProgress, installExitFlush, type ExitHookHost } from '../storage/exitFlush';
import { PageReloadedNotice, SavingOnExit, UnsavedOnExit } from './ExitNotices';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let container: HTMLElement;

async function render(node: React.ReactNode) {
  container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root!.render(node));
}

afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  container.remove();
  history.replaceState(null, '', '/');
});

const $ = (selector: string) => document.querySelector(selector);

describe('closing with a change on its way', () => {
  it('covers the frame and takes no input until the last save settles', async () => {
    let finishSave = () => {};
    let saveState: 'loading' | 'saved' = 'loading';
    const client = {
      flush: () => new Promise<void>((resolve) => (finishSave = () => ((saveState = 'saved'), resolve()))),
      getSnapshot: () => ({ saveState, saveConflict: false }) as never,
      retrySave: () => Promise.resolve(),
    };
    const host: ExitHookHost = {};
    installExitFlush(client, host);
    await render(
      <>
        <div className="app-frame" />
        <SavingOnExit />
      </>,
    );
    expect($('[data-testid="exit-saving"]')).toBeNull();

    let exited = false;
    await act(async () => void host.__wendmoorBeforeExit!().then(() => (exited = true)));
    expect($('[data-testid="exit-saving"] [role="status"]')).not.toBeNull();
    expect($('.app-frame')!.hasAttribute('inert')).toBe(true);
    expect(exited).toBe(false);

    await act(async () => finishSave());
    expect(exited).toBe(true);
    expect($('[data-testid="exit-saving"]')).toBeNull();
    expect($('.app-frame')!.hasAttribute('inert')).toBe(false);
  });

  it('shows nothing when nothing is waiting to be written', async () => {
    const client = { flush: () => Promise.resolve(), getSnapshot: () => ({ saveState: 'saved', saveConflict: false }) as never, retrySave: () => Promise.resolve() };
    const host: ExitHookHost = {};
    installExitFlush(client, host);
    await render(<SavingOnExit />);
    await act(async () => host.__wendmoorBeforeExit!());
    expect($('[data-testid="exit-saving"]')).toBeNull();
  });
});

describe('closing when the last change cannot be written', () => {
  it('answers false, asks the user, and closes without the change only when told to', async () => {
    const retrySave = vi.fn(() => Promise.reject(new Error('No space left on device')));
    const client = { flush: () => Promise.resolve(), getSnapshot: () => ({ saveState: 'error', saveConflict: false }) as never, retrySave };
    const host: ExitHookHost = {};
    installExitFlush(client, host);
    await render(<UnsavedOnExit />);

    let answer: boolean | undefined;
    await act(async () => void (answer = await host.__wendmoorBeforeExit!()));
    expect(retrySave).toHaveBeenCalledTimes(1);
    expect(answer).toBe(false);
    expect($('[data-testid="unsaved-on-exit"]')).not.toBeNull();

    await act(async () => exitProgress.keepOpen());
    expect($('[data-testid="unsaved-on-exit"]')).toBeNull();

    await act(async () => void (answer = await host.__wendmoorBeforeExit!()));
    expect(answer).toBe(false);
    const close = vi.fn();
    await act(async () => exitProgress.closeWithoutSaving(close));
    expect(close).toHaveBeenCalledTimes(1);
    expect($('[data-testid="unsaved-on-exit"]')).toBeNull();
    // The close that follows is let through.
    await act(async () => void (answer = await host.__wendmoorBeforeExit!()));
    expect(answer).toBe(true);
  });
});

describe('the page after its process ended', () => {
  it.each([
    ['?after=web-process-ended', true],
    ['', false],
    ['?after=something-else', false],
  ])('with the address %j the notice shows: %s', async (search, shown) => {
    history.replaceState(null, '', `/index.html${search}`);
    await render(<PageReloadedNotice />);
    expect($('[data-testid="page-reloaded"]') !== null).toBe(shown);
    if (!shown) return;
    await act(async () => ($('[data-testid="page-reloaded"] button') as HTMLButtonElement).click());
    expect($('[data-testid="page-reloaded"]')).toBeNull();
  });
});
