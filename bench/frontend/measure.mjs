// Loads the sign-in screen of a production build in headless Chromium:
// once to list what it downloads (its JavaScript, the CSS and the font files
// it draws with), then RUNS times on a cold cache to time navigation to the
// sign-in screen painted.
//   node measure.mjs <url> <dist folder> <runs>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const [url, dist, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? '15');
// React with its DOM renderer and the sign-in service's client are most of it.
const AIM_JS_KB = 100;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
});

// Marks the moment the sign-in button exists, then the frame after it is drawn.
const markPainted = () => {
  const found = () => [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Giriş yap');
  const mark = () =>
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        window.__signInPainted = performance.now();
      }),
    );
  new MutationObserver((_, observer) => {
    if (found()) {
      observer.disconnect();
      mark();
    }
  }).observe(document, { childList: true, subtree: true });
};

async function load({ settle = false } = {}) {
  const context = await browser.newContext({ locale: 'tr-TR' });
  await context.addInitScript(markPainted);
  const page = await context.newPage();
  const files = [];
  page.on('requestfinished', (request) => {
    const path = new URL(request.url()).pathname;
    if (/\.(js|css|woff2?)$/.test(path)) files.push(path);
  });
  await page.goto(url);
  await page.waitForFunction(() => window.__signInPainted !== undefined, null, { timeout: 30_000 });
  const painted = await page.evaluate(() => window.__signInPainted);
  // The listing waits for the fonts the screen draws with, and for anything
  // the screen fetches once shown.
  if (settle) {
    await page.evaluate(() => document.fonts.ready.then(() => undefined));
    await page.waitForLoadState('networkidle');
  }
  await context.close();
  return { files, painted };
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1).padStart(7)} KB`;
const first = await load({ settle: true });
const listed = [...new Set(first.files)].sort();
const groups = [
  ['JavaScript', (p) => p.endsWith('.js'), true],
  ['CSS', (p) => p.endsWith('.css'), true],
  // Font files are compressed already: listed as they are.
  ['fonts', (p) => /\.woff2?$/.test(p), false],
];
const totals = {};
console.log('First screen (sign-in), files downloaded:');
for (const [name, matches, zipped] of groups) {
  let total = 0;
  for (const path of listed.filter(matches)) {
    const bytes = readFileSync(join(dist, path));
    const size = zipped ? gzipSync(bytes).length : bytes.length;
    total += size;
    console.log(`  ${path.padEnd(60)} ${kb(size)}${zipped ? ' gzip' : ''}`);
  }
  totals[name] = total;
  console.log(`  ${`${name}, total`.padEnd(60)} ${kb(total)}${zipped ? ' gzip' : ''}\n`);
}
const js = totals.JavaScript / 1024;
console.log(
  `JavaScript of the sign-in screen: ${js.toFixed(1)} KB gzip (aim: at most ${AIM_JS_KB} KB: ${js <= AIM_JS_KB ? 'met' : 'NOT met'})`,
);

const times = [];
for (let i = 0; i < runs; i++) times.push((await load()).painted);
times.sort((a, b) => a - b);
const at = (p) => times[Math.min(times.length - 1, Math.ceil((p / 100) * times.length) - 1)];
console.log(
  `Navigation to the sign-in screen painted, ${runs} cold loads: median ${at(50).toFixed(0)} ms, p90 ${at(90).toFixed(0)} ms, min ${times[0].toFixed(0)} ms`,
);

await browser.close();
