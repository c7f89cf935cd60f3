import { useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { ClipboardCopy, Copy, Download, Image as ImageIcon } from 'lucide-react';
import { computeShareWeek } from '@core/insights';
import { computeLifeKept } from '@core/lifeKept';
import { type AppData } from '@core/records';
import { Dialog } from '../../../frame/Dialog';
import {
  REFLECTION_LIMIT,
  buildCardModel,
  canShare,
  initialShareOptions,
  lifeChips,
  shareCaption,
  shareFileName,
  type CardLanguage,
  type ContentOptions,
  type ShareOptions,
  type ShareTexts,
} from './cardModel';
import { CARD_HEIGHT, CARD_WIDTH, EXPORT_SCALE, drawShareCard } from './drawCard';
import { copyCaptionText, copyShareImage, prepareCard, renderShareCard, saveShareImage } from './render';
import { SHARE_THEMES, THEMES } from './themes';

type Status = '' | 'saved' | 'imageCopied' | 'captionCopied' | 'exportFailed' | 'copyFailed';

type Props = {
  appData: AppData;
  anchor: Date;
  now: Date;
  initialLanguage: CardLanguage;
  onClose: () => void;
  /** A picture that could not be rendered: recorded for diagnostics. */
  onRenderFailed: (error: unknown) => void;
};

const SWITCHES: { key: keyof ContentOptions; label: string }[] = [
  { key: 'focus', label: 'showFocus' },
  { key: 'life', label: 'showLife' },
  { key: 'kept', label: 'lifeKept.show' },
  { key: 'reflection', label: 'showReflection' },
  { key: 'name', label: 'showName' },
  { key: 'brand', label: 'showBrand' },
];

// Opened from the insights page only, so it lives in the page's chunk. Its
// state starts afresh on every opening (the page mounts it anew).
export function ShareDialog({ appData, anchor, now, initialLanguage, onClose, onRenderFailed }: Props) {
  const { i18n } = useTranslation();
  const [options, setOptions] = useState<ShareOptions>(() => initialShareOptions(initialLanguage));
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState<Status>('');
  const canvas = useRef<HTMLCanvasElement>(null);
  const [drawnKey, setDrawnKey] = useState('');

  const t = useMemo(() => i18n.getFixedT(options.language, 'share') as unknown as ShareTexts, [i18n, options.language]);
  const week = useMemo(() => computeShareWeek(appData, anchor, options.language, now), [appData, anchor, options.language, now]);
  // The same tally as the insights page's life kept card, for this one week.
  const kept = useMemo(
    () => computeLifeKept(appData.events, appData.outcomes, anchor, 1, now.getTime()),
    [appData.events, appData.outcomes, anchor, now],
  );
  const model = useMemo(
    () => buildCardModel(week, options, t, appData.profileName, kept),
    [week, options, t, appData.profileName, kept],
  );
  const modelKey = useMemo(() => JSON.stringify(model), [model]);
  const shareable = canShare(week, options);
  const caption = shareCaption(week, options, t);

  useEffect(() => {
    let current = true;
    prepareCard(model).then(
      (assets) => {
        const ctx = canvas.current?.getContext('2d');
        if (!current || !ctx) return;
        drawShareCard(ctx, model, assets, EXPORT_SCALE);
        setDrawnKey(modelKey);
      },
      (error: unknown) => current && onRenderFailed(error),
    );
    return () => {
      current = false;
    };
  }, [model, modelKey, onRenderFailed]);

  const set = (change: Partial<ShareOptions>) => setOptions((o) => ({ ...o, ...change }));
  const setContent = (key: keyof ContentOptions, value: boolean) =>
    setOptions((o) => ({ ...o, content: { ...o.content, [key]: value } }));

  const disabledSwitch = (key: keyof ContentOptions) =>
    (key === 'focus' && week.focusCount === 0) ||
    (key === 'life' && lifeChips(week).length === 0) ||
    (key === 'kept' && kept.planned === 0) ||
    (key === 'name' && appData.profileName.trim() === '');

  // A picture that fails to render is recorded for diagnostics and said in
  // the status line, rather than leaving "Creating…" and then nothing.
  const renderFailed = (error: unknown) => {
    onRenderFailed(error);
    setStatus('exportFailed');
  };

  const save = async () => {
    if (!shareable || busy) return;
    setBusy(true);
    setStatus('');
    let png: Blob;
    try {
      png = await renderShareCard(model);
    } catch (error) {
      renderFailed(error);
      setBusy(false);
      return;
    }
    try {
      if (await saveShareImage(png, shareFileName(week))) setStatus('saved');
    } catch {
      setStatus('exportFailed');
    } finally {
      setBusy(false);
    }
  };

  const copyImage = () => {
    if (!shareable || busy) return;
    setBusy(true);
    setStatus('');
    let renderError: unknown;
    const png = renderShareCard(model).catch((error: unknown) => {
      renderError = error ?? new Error('render');
      throw error;
    });
    copyShareImage(png).then(
      () => setStatus('imageCopied'),
      () => (renderError !== undefined ? renderFailed(renderError) : setStatus('copyFailed')),
    ).finally(() => setBusy(false));
  };

  const copyCaption = () => {
    if (!shareable) return;
    setStatus('');
    copyCaptionText(caption).then(
      () => setStatus('captionCopied'),
      () => setStatus('copyFailed'),
    );
  };

  const actionsDisabled = !shareable || busy;

  return (
    <Dialog
      title={t('dialogTitle')}
      description={t('dialogIntro')}
      icon={<ImageIcon size={22} aria-hidden />}
      closeLabel={t('close')}
      onClose={onClose}
      className="share-dialog"
      testId="share-dialog"
    >
      <div className="share-body" lang={options.language}>
        <section className="share-preview" aria-label={t('preview')}>
          <div className="share-card-frame">
            <canvas
              ref={canvas}
              width={CARD_WIDTH * EXPORT_SCALE}
              height={CARD_HEIGHT * EXPORT_SCALE}
              role="img"
              aria-label={cardDescription(model)}
              data-testid="share-card"
              data-drawn={drawnKey === modelKey ? 'true' : 'false'}
            />
          </div>
          {!shareable && <p className="share-empty">{t('empty')}</p>}
        </section>

        <section className="share-settings" aria-label={t('settings')}>
          <fieldset className="share-group">
            <legend>{t('theme')}</legend>
            <div className="share-themes">
              {SHARE_THEMES.map((theme) => (
                <button
                  key={theme}
                  type="button"
                  className="share-theme"
                  aria-pressed={options.theme === theme}
                  onClick={() => set({ theme })}
                >
                  <img
                    src={THEMES[theme].picture}
                    alt=""
                    width={54}
                    height={68}
                    decoding="sync"
                    style={{ '--share-thumb': THEMES[theme].background } as CSSProperties}
                  />
                  <span>{t(THEMES[theme].label)}</span>
                </button>
              ))}
            </div>
          </fieldset>

          <fieldset className="share-group">
            <legend>{t('language')}</legend>
            <div className="insights-segmented">
              {(['zh-CN', 'en'] as const).map((language) => (
                <button
                  key={language}
                  type="button"
                  aria-pressed={options.language === language}
                  onClick={() => set({ language })}
                >
                  {t(language === 'zh-CN' ? 'chinese' : 'english')}
                </button>
              ))}
            </div>
          </fieldset>

          <fieldset className="share-group">
            <legend>{t('whitespaceMetric')}</legend>
            <div className="insights-segmented">
              {(['hours', 'rate'] as const).map((metric) => (
                <button key={metric} type="button" aria-pressed={options.metric === metric} onClick={() => set({ metric })}>
                  {t(metric === 'hours' ? 'whitespaceHours' : 'whitespaceRate')}
                </button>
              ))}
            </div>
          </fieldset>

          <details className="share-group share-show" open>
            <summary>{t('show')}</summary>
            <ul className="share-switches">
              {SWITCHES.map(({ key, label }) => (
                <li key={key}>
                  <span id={`share-switch-${key}`}>{t(label)}</span>
                  <button
                    type="button"
                    role="switch"
                    className="share-switch"
                    aria-checked={options.content[key]}
                    aria-labelledby={`share-switch-${key}`}
                    disabled={disabledSwitch(key)}
                    onClick={() => setContent(key, !options.content[key])}
                  >
                    <span aria-hidden className="share-switch-thumb" />
                  </button>
                </li>
              ))}
            </ul>
          </details>

          {options.content.reflection && (
            <div className="field share-reflection">
              <label htmlFor="share-reflection">{t('reflectionLabel')}</label>
              <textarea
                id="share-reflection"
                value={options.reflection}
                maxLength={REFLECTION_LIMIT}
                rows={3}
                placeholder={t('reflectionPlaceholder')}
                onChange={(event) => set({ reflection: event.target.value.slice(0, REFLECTION_LIMIT) })}
              />
              <span className="share-count" aria-hidden>
                {[...options.reflection].length}/{REFLECTION_LIMIT}
              </span>
            </div>
          )}
        </section>
      </div>

      <footer className="share-footer">
        <p className="share-status" role="status" aria-live="polite" data-testid="share-status">
          {status === '' ? '' : t(status)}
        </p>
        <div className="button-row">
          <button type="button" className="button" disabled={actionsDisabled} onClick={copyCaption}>
            <Copy size={16} aria-hidden />
            {t('copyCaption')}
          </button>
          <button type="button" className="button" disabled={actionsDisabled} onClick={copyImage}>
            <ClipboardCopy size={16} aria-hidden />
            {t('copyImage')}
          </button>
          <button type="button" className="button primary" disabled={actionsDisabled} onClick={() => void save()}>
            <Download size={16} aria-hidden />
            {busy ? t('saving') : t('save')}
          </button>
        </div>
      </footer>
    </Dialog>
  );
}

/** The card's words for assistive technology (the canvas itself is a picture). */
function cardDescription(model: ReturnType<typeof buildCardModel>): string {
  return [
    model.eyebrow,
    model.rangeLabel,
    model.asOf,
    model.name,
    ...model.figures.map((f) => `${f.label} ${f.value}`),
    model.life && `${model.life.heading}: ${model.life.chips.map((c) => `${c.label} ${c.value}`).join(', ')}`,
    model.kept && `${model.kept.label} ${model.kept.value}`,
    model.priority && `${model.priority.label} ${model.priority.status}`,
    model.reflection,
    model.brand,
  ]
    .filter(Boolean)
    .join('. ');
}
