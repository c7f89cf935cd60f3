import { useState } from 'react';
import { durationOfDigits } from '@core/eventDraft';

type Props = {
  id: string;
  value: number;
  onChange: (minutes: number) => void;
};

// Keeps its own text so an emptied field stays empty (counting as 0) instead
// of turning into "0" under the cursor.
export function DurationField({ id, value, onChange }: Props) {
  const [text, setText] = useState(() => String(value));
  if (durationOfDigits(text) !== value) {
    // The value changed from outside (another event opened in the same editor).
    setText(String(value));
  }
  return (
    <input
      id={id}
      type="text"
      inputMode="numeric"
      autoComplete="off"
      value={text}
      onKeyDown={(event) => {
        const typed = event.key.length === 1;
        const combination = event.ctrlKey || event.metaKey || event.altKey;
        if (typed && !combination && !/\d/.test(event.key)) event.preventDefault();
      }}
      onChange={(event) => {
        const digits = event.target.value.replace(/\D/g, '');
        setText(digits);
        onChange(durationOfDigits(digits));
      }}
    />
  );
}
