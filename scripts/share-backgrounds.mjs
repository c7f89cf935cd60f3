#!/usr/bin/env node
// Paints the three background pictures of the share card (1080 × 1350) with
// Canvas 2D in headless Chromium and writes them to ui/assets/share/. The
// painting is seeded, so a run gives the same pictures again; the output is
// committed and this script is only run again to change them.
//
//   node scripts/share-backgrounds.mjs
//
// Each picture: paper grain and fibres, watercolour washes made of many
// translucent layers of a randomly deformed polygon (soft edges, pooled
// pigment at the rims), and plant sprigs along the edges; the centre is left
// light for the card's text.
import { writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const out = join(dirname(fileURLToPath(import.meta.url)), '..', 'ui', 'assets', 'share');

const THEMES = {
  calm: {
    seed: 11,
    paper: '#f6f3ea',
    grain: [120, 105, 80],
    washes: [
      { x: 0.02, y: 0.04, r: 420, color: [143, 170, 140], layers: 24, alpha: 0.022 },
      { x: 0.18, y: -0.02, r: 260, color: [170, 190, 160], layers: 22, alpha: 0.02 },
      { x: 0.98, y: 0.97, r: 460, color: [130, 160, 132], layers: 24, alpha: 0.022 },
      { x: 0.78, y: 1.02, r: 280, color: [176, 196, 168], layers: 22, alpha: 0.02 },
      { x: 0.9, y: 0.3, r: 120, color: [206, 138, 98], layers: 24, alpha: 0.024, round: true },
    ],
    sprigs: [
      { x: 0.06, y: 0.98, angle: -1.25, length: 330, color: [96, 124, 98], leaf: [124, 152, 118], kind: 'leaf' },
      { x: 0.14, y: 1.0, angle: -1.05, length: 230, color: [110, 134, 104], leaf: [146, 170, 136], kind: 'leaf' },
      { x: 0.97, y: 0.02, angle: 2.0, length: 260, color: [102, 128, 100], leaf: [138, 162, 130], kind: 'leaf' },
    ],
    dots: [],
  },
  meadow: {
    seed: 23,
    paper: '#e9eee3',
    grain: [90, 110, 85],
    washes: [
      { x: 0.0, y: 0.08, r: 380, color: [140, 160, 110], layers: 24, alpha: 0.022 },
      { x: 1.0, y: 0.02, r: 300, color: [160, 180, 140], layers: 22, alpha: 0.02 },
      { x: 0.05, y: 0.98, r: 360, color: [150, 172, 130], layers: 24, alpha: 0.022 },
      { x: 0.96, y: 0.92, r: 420, color: [120, 140, 96], layers: 24, alpha: 0.022 },
    ],
    sprigs: [
      { x: 0.02, y: 0.3, angle: -0.35, length: 260, color: [92, 110, 72], leaf: [128, 142, 88], kind: 'leaf' },
      { x: 0.0, y: 0.88, angle: -0.7, length: 300, color: [98, 120, 80], leaf: [150, 168, 118], kind: 'leaf' },
      { x: 1.0, y: 0.12, angle: 2.6, length: 280, color: [96, 116, 78], leaf: [132, 150, 96], kind: 'leaf' },
      { x: 0.93, y: 1.0, angle: -1.9, length: 320, color: [90, 112, 74], leaf: [120, 140, 90], kind: 'leaf' },
    ],
    dots: [
      { x: 0.12, y: 0.14, spread: 120, count: 14, color: [178, 104, 68] },
      { x: 0.86, y: 0.84, spread: 140, count: 16, color: [170, 98, 62] },
      { x: 0.9, y: 0.22, spread: 80, count: 8, color: [184, 112, 74] },
    ],
  },
  dusk: {
    seed: 37,
    paper: '#e9e7e8',
    grain: [90, 84, 100],
    washes: [
      { x: 0.0, y: 0.0, r: 420, color: [168, 150, 190], layers: 24, alpha: 0.022 },
      { x: 0.22, y: 0.03, r: 240, color: [186, 148, 168], layers: 22, alpha: 0.02 },
      { x: 1.0, y: 0.3, r: 260, color: [128, 138, 160], layers: 22, alpha: 0.02 },
      { x: 0.95, y: 1.0, r: 460, color: [150, 136, 176], layers: 24, alpha: 0.022 },
      { x: 0.05, y: 0.95, r: 300, color: [178, 142, 162], layers: 22, alpha: 0.02 },
    ],
    sprigs: [
      { x: 0.9, y: 1.0, angle: -1.9, length: 340, color: [72, 52, 80], leaf: [92, 64, 100], kind: 'flower' },
      { x: 0.98, y: 0.96, angle: -2.3, length: 250, color: [78, 58, 86], leaf: [104, 72, 110], kind: 'flower' },
      { x: 0.04, y: 0.02, angle: 1.0, length: 260, color: [70, 50, 78], leaf: [96, 66, 104], kind: 'flower' },
    ],
    dots: [],
  },
};

// Runs inside the page: paints one picture and returns it as a JPEG data URL.
function paint(theme) {
  const W = 1080;
  const H = 1350;
  let state = theme.seed >>> 0;
  const rand = () => {
    // mulberry32
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const gauss = () => (rand() + rand() + rand() + rand() - 2) / 2;
  const rgba = (c, a) => `rgba(${c[0]}, ${c[1]}, ${c[2]}, ${a})`;

  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = H;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = theme.paper;
  ctx.fillRect(0, 0, W, H);

  // Polygon deformation: each edge is split at a displaced midpoint, the
  // displacement shrinking with depth, which gives watercolour-like edges.
  const deform = (points, depth, variance) => {
    if (depth === 0) return points;
    const next = [];
    for (let i = 0; i < points.length; i += 1) {
      const [ax, ay, av] = points[i];
      const [bx, by] = points[(i + 1) % points.length];
      const len = Math.hypot(bx - ax, by - ay);
      const mx = (ax + bx) / 2 + gauss() * len * av * variance;
      const my = (ay + by) / 2 + gauss() * len * av * variance;
      next.push([ax, ay, av], [mx, my, av * (0.9 + rand() * 0.3)]);
    }
    return deform(next, depth - 1, variance);
  };
  const blob = (cx, cy, r, sides, round) => {
    const pts = [];
    for (let i = 0; i < sides; i += 1) {
      const a = (i / sides) * Math.PI * 2;
      const rr = r * (round ? 1 : 0.75 + rand() * 0.5);
      pts.push([cx + Math.cos(a) * rr, cy + Math.sin(a) * rr, 0.5 + rand() * 0.6]);
    }
    return pts;
  };
  const fillPoly = (pts) => {
    ctx.beginPath();
    ctx.moveTo(pts[0][0], pts[0][1]);
    for (const [x, y] of pts.slice(1)) ctx.lineTo(x, y);
    ctx.closePath();
    ctx.fill();
  };

  for (const wash of theme.washes) {
    const cx = wash.x * W;
    const cy = wash.y * H;
    const base = deform(blob(cx, cy, wash.r, wash.round ? 16 : 10, wash.round), 3, wash.round ? 0.35 : 0.9);
    for (let layer = 0; layer < wash.layers; layer += 1) {
      const shape = deform(base, 3, wash.round ? 0.3 : 0.8);
      ctx.filter = `blur(${1 + (layer % 4)}px)`;
      ctx.fillStyle = rgba(wash.color, wash.alpha);
      fillPoly(shape);
    }
    // Pigment pools at the rim of a wash as it dries.
    ctx.filter = 'blur(1.5px)';
    ctx.strokeStyle = rgba(wash.color, wash.alpha * 2.2);
    ctx.lineWidth = 2.2;
    const rim = deform(base, 2, 0.3);
    ctx.beginPath();
    ctx.moveTo(rim[0][0], rim[0][1]);
    for (const [x, y] of rim.slice(1)) ctx.lineTo(x, y);
    ctx.closePath();
    ctx.stroke();
  }
  ctx.filter = 'none';

  // Plant sprigs: a curved stem with leaves (or dried flower heads) that get
  // smaller towards the tip, painted in a few translucent passes.
  const leaf = (x, y, angle, size, color, alpha) => {
    ctx.save();
    ctx.translate(x, y);
    ctx.rotate(angle);
    ctx.fillStyle = rgba(color, alpha);
    ctx.beginPath();
    ctx.moveTo(0, 0);
    ctx.quadraticCurveTo(size * 0.5, -size * 0.32, size, 0);
    ctx.quadraticCurveTo(size * 0.5, size * 0.32, 0, 0);
    ctx.fill();
    ctx.restore();
  };
  const flower = (x, y, size, color, alpha) => {
    for (let i = 0; i < 9; i += 1) {
      const a = rand() * Math.PI * 2;
      const d = rand() * size;
      ctx.fillStyle = rgba(color, alpha * (0.6 + rand() * 0.6));
      ctx.beginPath();
      ctx.arc(x + Math.cos(a) * d, y + Math.sin(a) * d, 1.6 + rand() * size * 0.28, 0, Math.PI * 2);
      ctx.fill();
    }
  };
  for (const sprig of theme.sprigs) {
    const x0 = sprig.x * W;
    const y0 = sprig.y * H;
    const bend = (rand() - 0.5) * 0.9;
    const steps = 40;
    const points = [];
    for (let i = 0; i <= steps; i += 1) {
      const t = i / steps;
      const a = sprig.angle + bend * t;
      const prev = points[i - 1] ?? [x0, y0];
      points.push(i === 0 ? [x0, y0] : [prev[0] + Math.cos(a) * (sprig.length / steps), prev[1] + Math.sin(a) * (sprig.length / steps)]);
    }
    ctx.filter = 'blur(0.6px)';
    for (let pass = 0; pass < 3; pass += 1) {
      ctx.strokeStyle = rgba(sprig.color, 0.28);
      ctx.lineWidth = 2.4 - pass * 0.5;
      ctx.beginPath();
      ctx.moveTo(points[0][0], points[0][1]);
      for (const [x, y] of points.slice(1)) ctx.lineTo(x + gauss() * 0.6, y + gauss() * 0.6);
      ctx.stroke();
    }
    for (let i = 5; i <= steps; i += 3) {
      const t = i / steps;
      const [x, y] = points[i];
      const a = sprig.angle + bend * t;
      const size = (sprig.kind === 'leaf' ? 46 : 16) * (1.1 - t * 0.6) * (0.8 + rand() * 0.4);
      for (const side of [-1, 1]) {
        if (sprig.kind === 'leaf') {
          for (let pass = 0; pass < 3; pass += 1) leaf(x, y, a + side * (0.7 + rand() * 0.3), size, sprig.leaf, 0.22);
        } else if (rand() < 0.8) {
          const bx = x + Math.cos(a + side * 0.8) * size * 1.6;
          const by = y + Math.sin(a + side * 0.8) * size * 1.6;
          ctx.strokeStyle = rgba(sprig.color, 0.35);
          ctx.lineWidth = 1.1;
          ctx.beginPath();
          ctx.moveTo(x, y);
          ctx.lineTo(bx, by);
          ctx.stroke();
          flower(bx, by, size * 0.55, sprig.leaf, 0.55);
        }
      }
    }
    if (sprig.kind === 'flower') flower(points[steps][0], points[steps][1], 12, sprig.leaf, 0.7);
  }
  ctx.filter = 'blur(0.8px)';
  for (const group of theme.dots) {
    for (let i = 0; i < group.count; i += 1) {
      const x = group.x * W + gauss() * group.spread;
      const y = group.y * H + gauss() * group.spread;
      ctx.fillStyle = rgba(group.color, 0.35 + rand() * 0.3);
      ctx.beginPath();
      ctx.arc(x, y, 2.5 + rand() * 4.5, 0, Math.PI * 2);
      ctx.fill();
    }
  }
  ctx.filter = 'none';

  // Paper: fine grain, then a few long faint fibres.
  const image = ctx.getImageData(0, 0, W, H);
  const data = image.data;
  for (let i = 0; i < data.length; i += 4) {
    const n = gauss() * 7;
    data[i] = Math.max(0, Math.min(255, data[i] + n));
    data[i + 1] = Math.max(0, Math.min(255, data[i + 1] + n));
    data[i + 2] = Math.max(0, Math.min(255, data[i + 2] + n));
  }
  ctx.putImageData(image, 0, 0);
  ctx.filter = 'blur(0.5px)';
  for (let i = 0; i < 260; i += 1) {
    const x = rand() * W;
    const y = rand() * H;
    const a = rand() * Math.PI;
    const len = 10 + rand() * 40;
    ctx.strokeStyle = rgba(theme.grain, 0.05 + rand() * 0.05);
    ctx.lineWidth = 0.8;
    ctx.beginPath();
    ctx.moveTo(x, y);
    ctx.quadraticCurveTo(x + Math.cos(a) * len * 0.5 + gauss() * 4, y + Math.sin(a) * len * 0.5 + gauss() * 4, x + Math.cos(a) * len, y + Math.sin(a) * len);
    ctx.stroke();
  }
  return canvas.toDataURL('image/jpeg', 0.86);
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'],
});
try {
  const page = await browser.newPage();
  mkdirSync(out, { recursive: true });
  for (const [name, theme] of Object.entries(THEMES)) {
    const url = await page.evaluate(paint, theme);
    const file = join(out, `${name}.jpg`);
    writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
    console.log(file);
  }
} finally {
  await browser.close();
}
