import { useTranslation } from 'react-i18next';
import { Keyboard } from 'lucide-react';
import { useControllers } from '../controllers';

export function ShortcutsButton() {
  const { t } = useTranslation('calendar');
  const { shortcutSheet } = useControllers();
  return (
    <button
      type="button"
      className="icon-button"
      aria-label={t('planning.shortcutsTitle')}
      title={`${t('planning.shortcutsTitle')} (?)`}
      aria-keyshortcuts="Shift+?"
      onClick={shortcutSheet.open}
      data-testid="open-shortcuts-top"
    >
      <Keyboard size={16} aria-hidden />
    </button>
  );
}
