// Loads the sign-in screen of a production build in headless Chromium:
// once to list what it downloads, then RUNS times on a cold cache to time
// navigation to the sign-in screen painted.
//   node measure.mjs <url> <dist folder> <runs>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const [url, dist, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? '15');
const AIM_KB = 200;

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

async function load() {
  const context = await browser.newContext({ locale: 'tr-TR' });
  await context.addInitScript(markPainted);
  const page = await context.newPage();
  const files = [];
  page.on('requestfinished', (request) => {
    const path = new URL(request.url()).pathname;
    if (/\.(js|css)$/.test(path)) files.push(path);
  });
  await page.goto(url);
  await page.waitForFunction(() => window.__signInPainted !== undefined, null, { timeout: 30_000 });
  const painted = await page.evaluate(() => window.__signInPainted);
  await context.close();
  return { files, painted };
}

const first = await load();
let total = 0;
console.log('First screen (sign-in), files downloaded:');
for (const path of [...new Set(first.files)].sort()) {
  const gz = gzipSync(readFileSync(join(dist, path))).length;
  total += gz;
  console.log(`  ${path.padEnd(44)} ${(gz / 1024).toFixed(1).padStart(7)} KB gzip`);
}
console.log(
  `  ${'total JavaScript and CSS'.padEnd(44)} ${(total / 1024).toFixed(1).padStart(7)} KB gzip (aim: under ${AIM_KB} KB: ${total / 1024 < AIM_KB ? 'met' : 'NOT met'})`,
);

const times = [];
for (let i = 0; i < runs; i++) times.push((await load()).painted);
times.sort((a, b) => a - b);
const at = (p) => times[Math.min(times.length - 1, Math.ceil((p / 100) * times.length) - 1)];
console.log(
  `Navigation to the sign-in screen painted, ${runs} cold loads: median ${at(50).toFixed(0)} ms, p90 ${at(90).toFixed(0)} ms, min ${times[0].toFixed(0)} ms`,
);

await browser.close();
