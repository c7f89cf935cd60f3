// Turning the card into a PNG and delivering it. The pictures and fonts are
// the page's own (loaded as images and web fonts, never fetched), so the
// content-security policy has nothing to refuse.

import logoUrl from '../../../../assets/logo.svg';
import { invoke, isInsideHost } from '../../../host/bridge';
import type { CardModel } from './cardModel';
import { CARD_HEIGHT, CARD_WIDTH, EXPORT_SCALE, cardFontRequests, drawShareCard, type CardAssets } from './drawCard';
import { THEMES } from './themes';

export const SHARE_RENDER_FAILED = 'SHARE_RENDER_FAILED';
export const IMAGE_CLIPBOARD_UNAVAILABLE = 'IMAGE_CLIPBOARD_UNAVAILABLE';
export const TEXT_CLIPBOARD_UNAVAILABLE = 'TEXT_CLIPBOARD_UNAVAILABLE';

const images = new Map<string, Promise<HTMLImageElement>>();

function loadImage(url: string): Promise<HTMLImageElement> {
  let image = images.get(url);
  if (image === undefined) {
    const element = new Image();
    element.src = url;
    image = element.decode().then(() => element);
    // A failed load is tried again next time rather than remembered.
    image.catch(() => images.delete(url));
    images.set(url, image);
  }
  return image;
}

/**
 * Everything the card needs before it can be drawn: its background and the
 * logo decoded, and the glyphs of every string it draws loaded in the fonts
 * they are drawn in (Chinese subsets come in pieces, so `fonts.ready` alone
 * is not enough).
 */
export async function prepareCard(model: CardModel): Promise<CardAssets> {
  const [picture, logo] = await Promise.all([
    loadImage(THEMES[model.theme].picture),
    loadImage(logoUrl),
    ...cardFontRequests(model).map(([font, text]) => document.fonts.load(font, text)),
  ]);
  await document.fonts.ready;
  return { picture, logo };
}

/** The card at twice its size, 1080 × 1350, as PNG data. */
export async function renderShareCard(model: CardModel): Promise<Blob> {
  const assets = await prepareCard(model);
  const canvas = document.createElement('canvas');
  canvas.width = CARD_WIDTH * EXPORT_SCALE;
  canvas.height = CARD_HEIGHT * EXPORT_SCALE;
  const ctx = canvas.getContext('2d');
  if (ctx === null) throw new Error(SHARE_RENDER_FAILED);
  drawShareCard(ctx, model, assets, EXPORT_SCALE);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (blob === null || blob.size === 0) throw new Error(SHARE_RENDER_FAILED);
  return blob;
}

/** True when written, false when the user cancelled the host's save dialog. */
export async function saveShareImage(png: Blob, fileName: string): Promise<boolean> {
  if (isInsideHost()) {
    const bytes = Array.from(new Uint8Array(await png.arrayBuffer()));
    return (await invoke<boolean>('save_png_file', { defaultFileName: fileName, bytes })) === true;
  }
  const url = URL.createObjectURL(png);
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
  } finally {
    // The download has taken its copy once the click has been handled.
    setTimeout(() => URL.revokeObjectURL(url), 10_000);
  }
  return true;
}

/**
 * Puts the picture on the clipboard. The item is made at once, inside the
 * click, with the picture still rendering: waiting for it first would lose
 * the user's gesture, and the clipboard would refuse.
 */
export function copyShareImage(png: Promise<Blob>): Promise<void> {
  if (typeof ClipboardItem === 'undefined' || typeof navigator.clipboard?.write !== 'function') {
    png.catch(() => undefined);
    return Promise.reject(new Error(IMAGE_CLIPBOARD_UNAVAILABLE));
  }
  return navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
}

export async function copyCaptionText(caption: string): Promise<void> {
  if (typeof navigator.clipboard?.writeText !== 'function') throw new Error(TEXT_CLIPBOARD_UNAVAILABLE);
  await navigator.clipboard.writeText(caption);
}
