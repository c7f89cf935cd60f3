import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { UserRound } from 'lucide-react';
import { Dialog } from '../frame/Dialog';

type Props = {
  initialName: string;
  onSave: (name: string) => void;
  onClose: () => void;
};

export function ProfileNameDialog({ initialName, onSave, onClose }: Props) {
  const { t } = useTranslation('settings');
  const [value, setValue] = useState(initialName);
  const input = useRef<HTMLInputElement>(null);
  const name = value.trim();

  const save = () => {
    if (name) onSave(name);
  };

  return (
    <Dialog
      title={t('editName')}
      description={t('profileDescription')}
      icon={<UserRound size={22} aria-hidden />}
      onClose={onClose}
      initialFocus={input}
    >
      <form
        className="field"
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        <label htmlFor="profile-name-input">{t('content')}</label>
        <input
          id="profile-name-input"
          ref={input}
          value={value}
          autoComplete="off"
          onChange={(event) => setValue(event.target.value)}
        />
        <div className="dialog-actions">
          <button type="submit" className="button primary" disabled={!name}>
            {t('save', { ns: 'common' })}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
