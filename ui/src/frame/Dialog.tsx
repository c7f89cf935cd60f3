import { useContext, useEffect, useId, useRef, type ReactNode } from 'react';
import { X } from 'lucide-react';
import { translate } from '../i18n';
import { DialogLayerIndex, registerDialog } from './dialogStack';

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), textarea:not([disabled]), select:not([disabled]), summary, [tabindex]:not([tabindex="-1"])';

// Elements outside a dialog that its focus trap lets in (the guide's coach-mark card).
export const PASSTHROUGH_ATTRIBUTE = 'data-dialog-passthrough';

type DialogProps = {
  title: string;
  description?: string;
  icon?: ReactNode;
  /** The close button's name; the common "Close" by default. */
  closeLabel?: string;
  onClose: () => void;
  children: ReactNode;
  // The element to focus first; defaults to the first focusable one.
  initialFocus?: React.RefObject<HTMLElement | null>;
  /** false: not announced as modal and drawn without the dimmed backdrop (it still closes on a press outside). */
  modal?: boolean;
  className?: string;
  /** Guide target of the panel. */
  guide?: string;
  testId?: string;
};

// What Tab can reach: drawn, and not inside a closed disclosure (its summary stays).
function tabbable(element: HTMLElement): boolean {
  if (typeof element.checkVisibility === 'function' && !element.checkVisibility()) return false;
  const closed = element.closest('details:not([open])');
  return closed === null || (element.tagName === 'SUMMARY' && element.parentElement === closed);
}

function focusables(panel: HTMLElement): HTMLElement[] {
  const inside = [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(tabbable);
  const outside = [...document.querySelectorAll<HTMLElement>(`[${PASSTHROUGH_ATTRIBUTE}]`)].flatMap((root) =>
    root.matches(FOCUSABLE) ? [root] : [...root.querySelectorAll<HTMLElement>(FOCUSABLE)],
  );
  return [...inside, ...outside];
}

// A panel over a backdrop: focus moves in and stays in, Escape or a press on
// the backdrop closes it when it is the top dialog, and focus goes back to
// where it was when the dialog closes.
export function Dialog(props: DialogProps) {
  const { title, description, icon, closeLabel = translate('close', { ns: 'common' }), onClose, children, initialFocus, modal = true } = props;
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const descriptionId = useId();
  const layer = useContext(DialogLayerIndex);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  const registration = useRef<ReturnType<typeof registerDialog> | null>(null);

  useEffect(() => {
    const entry = registerDialog(layer, () => closeRef.current());
    registration.current = entry;
    return () => {
      entry.unregister();
      registration.current = null;
    };
  }, [layer]);

  useEffect(() => {
    const previous = document.activeElement as HTMLElement | null;
    const target = initialFocus?.current ?? panel.current?.querySelector<HTMLElement>(FOCUSABLE);
    target?.focus();
    return () => {
      // Give focus back only if it is still inside this dialog or lost, not if
      // the user has already moved on to another dialog.
      const active = document.activeElement;
      // A press on the backdrop may leave focus on a container such as the main region.
      const onControl = active instanceof HTMLElement && active.isConnected && active.matches(FOCUSABLE);
      if (!onControl || panel.current?.contains(active)) {
        if (previous?.isConnected) previous.focus();
      }
    };
  }, [initialFocus]);

  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key !== 'Tab' || !panel.current) return;
    const items = focusables(panel.current);
    if (items.length === 0) return;
    const index = items.indexOf(document.activeElement as HTMLElement);
    const next = event.shiftKey ? (index <= 0 ? items.length - 1 : index - 1) : index === items.length - 1 ? 0 : index + 1;
    // Inside the panel the browser's own order is right; step in only at the
    // edges and when leaving for a passthrough element.
    const leavesPanel = !panel.current.contains(items[next]) || index === -1 || next === 0 || next === items.length - 1;
    if (!leavesPanel) return;
    event.preventDefault();
    items[next].focus();
  };

  const onBackdrop = (event: React.MouseEvent) => {
    if (event.target !== event.currentTarget) return;
    if (registration.current && !registration.current.isTop()) return;
    // The press must not move focus to the page behind before it is given back.
    event.preventDefault();
    closeRef.current();
  };

  return (
    <div className="dialog-backdrop" data-modal={modal ? 'true' : 'false'} onMouseDown={onBackdrop}>
      <div
        ref={panel}
        className={props.className ? `dialog ${props.className}` : 'dialog'}
        role="dialog"
        aria-modal={modal ? 'true' : undefined}
        aria-labelledby={titleId}
        aria-describedby={description ? descriptionId : undefined}
        data-guide={props.guide}
        data-testid={props.testId}
        onKeyDown={onKeyDown}
      >
        <div className="dialog-header">
          {icon}
          <div>
            <h2 id={titleId}>{title}</h2>
            {description && <p id={descriptionId}>{description}</p>}
          </div>
          <button type="button" className="icon-button close" aria-label={closeLabel} onClick={onClose}>
            <X size={16} aria-hidden />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}
