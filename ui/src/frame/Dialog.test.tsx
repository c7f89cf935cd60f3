// @vitest-environment happy-dom
import { act, useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import { Dialog, PASSTHROUGH_ATTRIBUTE } from './Dialog';
import { DialogLayerIndex } from './dialogStack';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let container: HTMLElement;

afterEach(async () => {
  await act(async () => root?.unmount());
  container.remove();
  document.querySelectorAll(`[${PASSTHROUGH_ATTRIBUTE}]`).forEach((e) => e.remove());
});

// An editor with a draft, and over it a second dialog on a later layer.
function Stack({ scopeModal = false }: { scopeModal?: boolean }) {
  const [editor, setEditor] = useState(true);
  const [scope, setScope] = useState(true);
  const [draft, setDraft] = useState('Walk');
  return (
    <>
      <DialogLayerIndex.Provider value={0}>
        {editor && (
          <Dialog title="Editor" closeLabel="Close" onClose={() => setEditor(false)}>
            <input aria-label="Name" value={draft} onChange={(e) => setDraft(e.target.value)} />
          </Dialog>
        )}
      </DialogLayerIndex.Provider>
      <DialogLayerIndex.Provider value={1}>
        {scope && (
          <Dialog title="Scope" closeLabel="Close" modal={scopeModal} onClose={() => setScope(false)}>
            <button type="button">This occurrence only</button>
          </Dialog>
        )}
      </DialogLayerIndex.Provider>
    </>
  );
}

async function render(node: React.ReactNode) {
  container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root!.render(node));
}

const dialogs = () => [...container.querySelectorAll('[role="dialog"] h2')].map((h) => h.textContent);
const escape = (target: Element) =>
  target.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));

describe('stacked dialogs', () => {
  it('closes only the top dialog on Escape, wherever focus is, and keeps the one below intact', async () => {
    await render(<Stack />);
    expect(dialogs()).toEqual(['Editor', 'Scope']);
    const name = container.querySelector('input')!;
    await act(async () => escape(name));
    expect(dialogs()).toEqual(['Editor']);
    expect((container.querySelector('input') as HTMLInputElement).value).toBe('Walk');
    await act(async () => escape(document.body));
    expect(dialogs()).toEqual([]);
  });

  it('closes on a backdrop press only when that backdrop belongs to the top dialog', async () => {
    await render(<Stack />);
    const [editorBackdrop, scopeBackdrop] = [...container.querySelectorAll('.dialog-backdrop')];
    await act(async () => editorBackdrop.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(dialogs()).toEqual(['Editor', 'Scope']);
    await act(async () => scopeBackdrop.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(dialogs()).toEqual(['Editor']);
  });

  it('marks a non-modal dialog as such but still names it and gives it a Close button', async () => {
    await render(<Stack />);
    const [editor, scope] = [...container.querySelectorAll('[role="dialog"]')];
    expect(editor.getAttribute('aria-modal')).toBe('true');
    expect(scope.hasAttribute('aria-modal')).toBe(false);
    expect(scope.querySelector('button[aria-label="Close"]')).not.toBeNull();
    expect(scope.closest('.dialog-backdrop')!.getAttribute('data-modal')).toBe('false');
  });

  it('lets Tab reach a passthrough element outside the panel and wraps back in', async () => {
    const card = document.createElement('div');
    card.setAttribute(PASSTHROUGH_ATTRIBUTE, '');
    card.innerHTML = '<button type="button">Next</button>';
    document.body.append(card);
    await render(
      <Dialog title="Only" closeLabel="Close" onClose={() => {}}>
        <button type="button">Save</button>
      </Dialog>,
    );
    const save = [...container.querySelectorAll('button')].find((b) => b.textContent === 'Save')!;
    expect(document.activeElement?.getAttribute('aria-label')).toBe('Close');
    save.focus();
    await act(async () => save.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', bubbles: true, cancelable: true })));
    expect(document.activeElement).toBe(card.querySelector('button'));
  });

  it('keeps Tab inside past a disclosure summary and skips what a closed disclosure hides', async () => {
    await render(
      <Dialog title="Share" closeLabel="Close" onClose={() => {}}>
        <details open>
          <summary>Show on card</summary>
          <button type="button">Name</button>
        </details>
        <details>
          <summary>More</summary>
          <button type="button">Hidden</button>
        </details>
        <button type="button">Save</button>
      </Dialog>,
    );
    const named = (text: string) =>
      [...container.querySelectorAll<HTMLElement>('button, summary')].find(
        (b) => (b.textContent || b.getAttribute('aria-label')) === text,
      )!;
    const tab = (from: HTMLElement, shiftKey = false) =>
      act(async () => from.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', shiftKey, bubbles: true, cancelable: true })));
    const cases: [string, boolean, string][] = [
      // from, backwards, where focus ends when the trap steps in
      ['More', false, 'Save'],
      ['Save', false, 'Close'],
      ['Close', true, 'Save'],
    ];
    for (const [from, back, to] of cases) {
      named(from).focus();
      await tab(named(from), back);
      expect([from, document.activeElement?.textContent || document.activeElement?.getAttribute('aria-label')]).toEqual([from, to]);
    }
  });

  it('gives focus back to the opener after a backdrop press, even when the press focused a container', async () => {
    function Page() {
      const [open, setOpen] = useState(false);
      return (
        <main tabIndex={-1}>
          <button type="button" onClick={() => setOpen(true)}>
            Share this week
          </button>
          {open && (
            <Dialog title="Share" closeLabel="Close" onClose={() => setOpen(false)}>
              <button type="button">Save</button>
            </Dialog>
          )}
        </main>
      );
    }
    await render(<Page />);
    const opener = container.querySelector('button')!;
    opener.focus();
    await act(async () => opener.click());
    container.querySelector('main')!.focus();
    const backdrop = container.querySelector('.dialog-backdrop')!;
    await act(async () => backdrop.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true })));
    expect(container.querySelector('[role="dialog"]')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });
});
