// Cold start to the first paint of index.html, to the sign-in screen shown,
// and the memory once idle: the desktop program's window beside Debian's
// Chromium opening the same build in --app mode, and beside the program
// opening a blank page through the same origin and settings (the engine's
// floor), on the same display, alternating runs.
//
//   node measure.mjs <program> <dist folder> <runs>
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { median, now, processTree, pssMiB, sleep, startProgram } from '../lib.mjs';

// A process that has exited but not been reaped counts as gone.
const alive = (pid) => {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};

const [program, dist, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
const idleMs = 5000;

// The page reports when its navigation started (its time origin: the
// processes are up), its first contentful paint and, unless it is the blank
// page, the frame after the sign-in screen's button appeared, as absolute
// times (-1: not waited for).
const reportPaint = (send, signIn) => `
  (() => {
    let paint = null;
    let shown = null;
    let sent = false;
    const done = () => {
      if (sent || paint === null || (${signIn} && shown === null)) return;
      sent = true;
      const at = (t) => (t === null ? -1 : performance.timeOrigin + t);
      ${send}([performance.timeOrigin, at(paint), at(shown)].join(' '));
    };
    new PerformanceObserver((list, observer) => {
      const entry = list.getEntries().find((e) => e.name === 'first-contentful-paint');
      if (!entry) return;
      observer.disconnect();
      paint = entry.startTime;
      done();
    }).observe({ type: 'paint', buffered: true });
    if (${signIn}) {
      const found = () => [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Giriş yap');
      const mark = () => requestAnimationFrame(() => { shown = performance.now(); done(); });
      if (found()) mark();
      else new MutationObserver((_, observer) => {
        if (!found()) return;
        observer.disconnect();
        mark();
      }).observe(document, { childList: true, subtree: true });
    }
  })();`;

const times = (text, started) => {
  const [navigation, paint, shown] = text.split(' ').map(Number);
  return { navigation: navigation - started, paint: paint - started, shown: shown < 0 ? null : shown - started };
};

async function desktopRun(blank = false) {
  const script = `if (window.top === window) {${reportPaint("((t) => console.log('ULMORA-BENCH-PAINT ' + t))", !blank)}}`;
  const run = startProgram(program, script, 'ULMORA-BENCH-PAINT ', blank ? ['--test-blank-page'] : []);
  try {
    const result = times(await run.found, run.started);
    await sleep(idleMs);
    return { ...result, pss: pssMiB(run.child.pid) };
  } finally {
    await run.stop();
  }
}

// The same build over loopback HTTP, with the paint report added to the page.
const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
};
let paintWaiter = null;
const server = createServer((req, res) => {
  if (req.method === 'POST' && req.url === '/__paint') {
    let body = '';
    req.on('data', (c) => (body += c));
    req.on('end', () => {
      res.end();
      paintWaiter?.(body);
    });
    return;
  }
  let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (path === '/' || !extname(path)) path = '/index.html';
  try {
    let bytes = readFileSync(join(dist, path));
    if (path === '/index.html') {
      const probe = `<script>${reportPaint("((t) => fetch('/__paint', { method: 'POST', body: t }))", true)}</script>`;
      bytes = Buffer.from(bytes.toString('utf8').replace('</head>', probe + '</head>'));
    }
    res.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' });
    res.end(bytes);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

async function chromiumRun() {
  const profile = mkdtempSync(join(tmpdir(), 'ulmora-bench-chromium-'));
  const painted = new Promise((resolve) => (paintWaiter = resolve));
  const started = now();
  const child = spawn(
    '/usr/lib/chromium/chromium',
    [
      `--app=${url}`,
      `--user-data-dir=${profile}`,
      '--no-sandbox',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--password-store=basic',
      '--window-size=1280,800',
    ],
    { stdio: 'ignore' },
  );
  try {
    const result = times(
      await Promise.race([
        painted,
        sleep(60000).then(() => {
          throw new Error('Chromium did not paint within 60 s');
        }),
      ]),
      started,
    );
    await sleep(idleMs);
    return { ...result, pss: pssMiB(child.pid) };
  } finally {
    // The browser's helpers (zygote, renderer, GPU) outlive it for a moment
    // and keep writing to the profile: wait for the whole tree.
    const tree = processTree(child.pid);
    if (child.exitCode === null) {
      const exited = new Promise((resolve) => child.on('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    for (let i = 0; i < 50 && tree.some((pid) => alive(pid)); i++) await sleep(100);
    for (const pid of tree) if (alive(pid)) process.kill(pid, 'SIGKILL');
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

// One unmeasured run of each first, so all start with warm disk caches.
await desktopRun();
await desktopRun(true);
await chromiumRun();
const results = { ulmora: [], 'ulmora, blank page': [], chromium: [] };
for (let i = 0; i < runs; i++) {
  results.ulmora.push(await desktopRun());
  results['ulmora, blank page'].push(await desktopRun(true));
  results.chromium.push(await chromiumRun());
}
server.close();

const fmt = (n, d = 0) => (n === null ? '-' : n.toFixed(d)).padStart(8);
const med = (list, key) => (list.some((r) => r[key] === null) ? null : median(list.map((r) => r[key])));
const figures = Object.fromEntries(
  Object.entries(results).map(([name, list]) => [
    name,
    {
      paint: med(list, 'paint'),
      min: Math.min(...list.map((r) => r.paint)),
      max: Math.max(...list.map((r) => r.paint)),
      navigation: med(list, 'navigation'),
      // Per run, then the median: the page's own work from navigation start to its first paint.
      work: median(list.map((r) => r.paint - r.navigation)),
      shown: med(list, 'shown'),
      pss: med(list, 'pss'),
    },
  ]),
);
console.log(
  `\ncold start to first contentful paint and to the sign-in screen shown, and PSS of all processes after ${idleMs / 1000} s idle (${runs} runs each);`,
);
console.log("nav. start: when the page began to load; page's work: first paint less nav. start, the page's own share;");
console.log('the blank page: the program opening one line of text through the same origin and settings\n');
console.log(
  "                      paint median      min      max   nav. start   page's work   sign-in shown   PSS median (MiB)",
);
for (const [name, f] of Object.entries(figures)) {
  console.log(
    `${name.padEnd(20)}${fmt(f.paint)} ms${fmt(f.min)}${fmt(f.max)}${fmt(f.navigation)} ms${fmt(f.work).padStart(11)} ms` +
      `${fmt(f.shown).padStart(13)} ms${fmt(f.pss, 1).padStart(19)}`,
  );
}
const own = figures.ulmora;
const floor = figures['ulmora, blank page'];
console.log(
  `\nulmora / chromium, paint median: ${(own.paint / figures.chromium.paint).toFixed(2)}; ` +
    `above the blank page: ${(own.work - floor.work).toFixed(0)} ms of page's work, ${(own.pss - floor.pss).toFixed(1)} MiB`,
);
