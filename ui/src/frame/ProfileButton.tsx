import { useId, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

type ProfileButtonProps = {
  name: string;
  className: string;
  onClick: () => void;
  children: ReactNode;
  title?: string;
  testId?: string;
};

// Named by the name it shows, so "click Guest" works by voice; what it does is its description.
export function ProfileButton({ name, className, onClick, children, title, testId }: ProfileButtonProps) {
  const { t } = useTranslation('settings');
  const hintId = useId();
  return (
    <>
      <button
        type="button"
        className={className}
        aria-label={name.trim() === '' ? undefined : name}
        aria-describedby={hintId}
        title={title}
        onClick={onClick}
        data-testid={testId}
      >
        {children}
      </button>
      <span id={hintId} hidden>
        {t('editName')}
      </span>
    </>
  );
}
