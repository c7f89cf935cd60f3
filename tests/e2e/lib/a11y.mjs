// Accessibility guard: runs axe-core in the page and fails on any violation of
// impact "serious" or "critical" that the allow-list does not name.
//
//   import { assertAccessible } from '../lib/a11y.mjs';
//   await assertAccessible(page, 'week page, English');
//
// The source is evaluated through the driver, so the page's content-security
// policy (script-src 'self') does not apply to it and the page is not changed.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const allowList = JSON.parse(readFileSync(new URL('./a11y-allow.json', import.meta.url), 'utf8')).allow;

const FAILING = new Set(['serious', 'critical']);
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

function allowed(ruleId, target) {
  return allowList.some((entry) => entry.rule === ruleId && (!entry.target || target.includes(entry.target)));
}

// Runs the check on the whole document (or `options.include`, a selector) and
// returns every violation with the allowed nodes removed.
export async function checkAccessibility(page, options = {}) {
  const hasAxe = await page.evaluate(() => typeof window.axe === 'object');
  if (!hasAxe) await page.evaluate(axeSource);
  const results = await page.evaluate(
    async ({ tags, include }) => {
      const outcome = await window.axe.run(include ? { include: [include] } : document, {
        runOnly: { type: 'tag', values: tags },
        resultTypes: ['violations'],
      });
      return outcome.violations.map((v) => ({
        id: v.id,
        impact: v.impact,
        help: v.help,
        nodes: v.nodes.map((n) => ({ target: n.target.join(' '), impact: n.impact, summary: n.failureSummary })),
      }));
    },
    { tags: TAGS, include: options.include ?? null },
  );
  return results
    .map((v) => ({ ...v, nodes: v.nodes.filter((n) => !allowed(v.id, n.target)) }))
    .filter((v) => v.nodes.length > 0);
}

// Throws when the page shows a serious or critical violation; `label` names the
// screen in the message.
export async function assertAccessible(page, label, options = {}) {
  const violations = (await checkAccessibility(page, options)).filter((v) => FAILING.has(v.impact));
  if (violations.length === 0) return;
  const lines = violations.flatMap((v) => [
    `  ${v.id} (${v.impact}): ${v.help}`,
    ...v.nodes.slice(0, 8).map((n) => `    ${n.target}\n      ${String(n.summary ?? '').replace(/\n/g, '\n      ')}`),
    ...(v.nodes.length > 8 ? [`    … and ${v.nodes.length - 8} more`] : []),
  ]);
  throw new Error(`accessibility violations on ${label}:\n${lines.join('\n')}`);
}
