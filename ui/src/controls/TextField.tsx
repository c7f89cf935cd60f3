import type { RefObject } from 'react';

type TextFieldProps = {
  id: string;
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** The dialogs give their first field to their focus on opening. */
  inputRef?: RefObject<HTMLInputElement | null>;
  placeholder?: string;
};

/** A labelled one-line text field of the dialogs' forms. */
export function TextField({ id, label, value, onChange, inputRef, placeholder }: TextFieldProps) {
  return (
    <div className="field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        ref={inputRef}
        className="text-input"
        value={value}
        autoComplete="off"
        placeholder={placeholder}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
