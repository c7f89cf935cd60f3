import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import { licenseDataPlugin } from './scripts/licenses/vitePlugin.mjs';

// Both engines that show the interface (WebKitGTK and Chromium) read WOFF2:
// the WOFF copy of every font file would only make the program larger.
function woff2Only() {
  return {
    postcssPlugin: 'wendmoor-woff2-only',
    AtRule: {
      'font-face': (rule: { walkDecls(prop: string, visit: (decl: { value: string }) => void): void }) => {
        rule.walkDecls('src', (decl) => {
          const sources = decl.value.split(/,(?![^(]*\))/);
          const kept = sources.filter((source) => !/format\(\s*['"]woff['"]\s*\)/.test(source));
          if (kept.length > 0 && kept.length < sources.length) decl.value = kept.map((s) => s.trim()).join(', ');
        });
      },
    },
  };
}

// The interface that must arrive before the first page can draw: the entry
// chunk, the chunks it imports statically, their styles and the document,
// without fonts and lazily loaded chunks. Printed on every build; the build
// fails above the budget.
const INITIAL_BUDGET_KB = 250;

function initialSizeBudget(): Plugin {
  return {
    name: 'wendmoor-initial-size-budget',
    apply: 'build',
    enforce: 'post',
    generateBundle(_options, bundle) {
      const files = new Set<string>(['index.html']);
      const visit = (name: string) => {
        const item = bundle[name];
        if (item === undefined || files.has(name)) return;
        files.add(name);
        if (item.type !== 'chunk') return;
        for (const css of item.viteMetadata?.importedCss ?? []) files.add(css);
        for (const imported of item.imports) visit(imported);
      };
      for (const item of Object.values(bundle)) if (item.type === 'chunk' && item.isEntry) visit(item.fileName);
      let raw = 0;
      let compressed = 0;
      for (const name of files) {
        const item = bundle[name];
        if (item === undefined) continue;
        const bytes = Buffer.from(item.type === 'chunk' ? item.code : item.source);
        raw += bytes.length;
        compressed += brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
      }
      const kb = (n: number) => (n / 1024).toFixed(1);
      const line = `initial interface bundle: ${kb(compressed)} KB Brotli (${kb(raw)} KB raw, ${files.size} files), budget ${INITIAL_BUDGET_KB} KB`;
      console.log(line);
      if (compressed > INITIAL_BUDGET_KB * 1024) this.error(`${line}: over the budget`);
    },
  };
}

// The fonts of what the first screen shows (headings, body, figures; Latin
// subsets, which the Chinese interface uses for its figures and names too)
// are preloaded, so the headings do not visibly swap when they arrive.
const ABOVE_THE_FOLD_FONTS = [
  /playfair-display-latin-600-normal-[\w-]+\.woff2$/,
  /noto-sans-sc-latin-(400|600)-normal-[\w-]+\.woff2$/,
  /dm-mono-latin-400-normal-[\w-]+\.woff2$/,
];

function fontPreloads(): Plugin {
  return {
    name: 'wendmoor-font-preloads',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const files = Object.keys(context.bundle ?? {}).filter((name) => ABOVE_THE_FOLD_FONTS.some((p) => p.test(name)));
        return files.map((name) => ({
          tag: 'link',
          attrs: { rel: 'preload', as: 'font', type: 'font/woff2', href: `/${name}`, crossorigin: '' },
          injectTo: 'head' as const,
        }));
      },
    },
  };
}

// The interface is built into one folder that the host embeds. Asset paths
// are absolute: the root "/" is the same for app://main/ and for --serve, and
// a document served at an inner route (the single-page fallback) still finds
// its scripts and styles.
export default defineConfig({
  root: fileURLToPath(new URL('./ui', import.meta.url)),
  base: '/',
  plugins: [react(), licenseDataPlugin(), initialSizeBudget(), fontPreloads()],
  resolve: {
    alias: { '@core': fileURLToPath(new URL('./core', import.meta.url)) },
  },
  css: {
    postcss: { plugins: [woff2Only()] },
  },
  build: {
    outDir: process.env.WENDMOOR_UI_OUT ?? fileURLToPath(new URL('./build/ui-dist', import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    sourcemap: false,
  },
});
