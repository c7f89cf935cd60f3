import { useId, type ReactNode } from 'react';
import { ChevronRight } from 'lucide-react';

// The building blocks every settings sub-page is made of: titled sections of
// rows, each row a title with an explaining line and a value or control.

export function SettingsSection({ title, copy, children, tone }: { title?: string; copy?: string; children: ReactNode; tone?: 'danger' }) {
  const id = useId();
  return (
    <section className="settings-section" aria-labelledby={title ? id : undefined} data-tone={tone}>
      {title && <h2 id={id}>{title}</h2>}
      {copy && <p className="settings-section-copy">{copy}</p>}
      <div className="settings-card">{children}</div>
    </section>
  );
}

type RowText = { title: string; copy?: ReactNode; status?: ReactNode };

function RowText({ title, copy, status, titleId }: RowText & { titleId?: string }) {
  return (
    <span className="settings-row-text">
      <span className="settings-row-title" id={titleId}>
        {title}
      </span>
      {copy && <span className="settings-row-copy">{copy}</span>}
      {status}
    </span>
  );
}

/** A whole row that is one button, with its value and a chevron or another icon at the end. */
export function NavigationRow(
  props: RowText & { value?: ReactNode; valueTone?: 'error'; icon?: ReactNode; onClick: () => void; disabled?: boolean; testId?: string; guide?: string },
) {
  return (
    <button
      type="button"
      className="settings-row settings-row-button"
      onClick={props.onClick}
      disabled={props.disabled}
      data-testid={props.testId}
      data-guide={props.guide}
    >
      <RowText title={props.title} copy={props.copy} status={props.status} />
      {props.value !== undefined && (
        <span className="settings-row-value" data-tone={props.valueTone}>
          {props.value}
        </span>
      )}
      {props.icon ?? <ChevronRight size={16} aria-hidden className="settings-row-chevron" />}
    </button>
  );
}

/** A row whose controls sit at its end. */
export function ControlRow(props: RowText & { children?: ReactNode; testId?: string; titleId?: string }) {
  return (
    <div className="settings-row" data-testid={props.testId}>
      <RowText title={props.title} copy={props.copy} status={props.status} titleId={props.titleId} />
      {props.children && <div className="settings-row-controls">{props.children}</div>}
    </div>
  );
}

/** A status line under a row's title; errors are announced at once. */
export function StatusLine({ children, tone, testId }: { children: ReactNode; tone?: 'error'; testId?: string }) {
  return (
    <span className="settings-status" data-tone={tone} role={tone === 'error' ? 'alert' : 'status'} data-testid={testId}>
      {children}
    </span>
  );
}
