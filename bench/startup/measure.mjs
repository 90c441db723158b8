// Cold start to the first paint of index.html, and the memory once idle:
// the desktop program's window beside Debian's Chromium opening the same
// build in --app mode, on the same display, alternating runs.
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
// processes are up) and its first contentful paint, as absolute times.
const reportPaint = (send) => `
  new PerformanceObserver((list, observer) => {
    const entry = list.getEntries().find((e) => e.name === 'first-contentful-paint');
    if (!entry) return;
    observer.disconnect();
    ${send}(performance.timeOrigin + ' ' + (performance.timeOrigin + entry.startTime));
  }).observe({ type: 'paint', buffered: true });`;

async function desktopRun() {
  const script = `if (window.top === window) {${reportPaint("((t) => console.log('ULMORA-BENCH-PAINT ' + t))")}}`;
  const run = startProgram(program, script, 'ULMORA-BENCH-PAINT ');
  try {
    const [navigation, paint] = (await run.found).split(' ').map(Number);
    await sleep(idleMs);
    return { navigation: navigation - run.started, paint: paint - run.started, pss: pssMiB(run.child.pid) };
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
      paintWaiter?.(body.split(' ').map(Number));
    });
    return;
  }
  let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (path === '/' || !extname(path)) path = '/index.html';
  try {
    let bytes = readFileSync(join(dist, path));
    if (path === '/index.html') {
      const probe = `<script>${reportPaint("((t) => fetch('/__paint', { method: 'POST', body: String(t) }))")}</script>`;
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
    const [navigation, paint] = await Promise.race([
      painted,
      sleep(60000).then(() => {
        throw new Error('Chromium did not paint within 60 s');
      }),
    ]);
    await sleep(idleMs);
    return { navigation: navigation - started, paint: paint - started, pss: pssMiB(child.pid) };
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

// One unmeasured run of each first, so both start with warm disk caches.
await desktopRun();
await chromiumRun();
const results = { ulmora: [], chromium: [] };
for (let i = 0; i < runs; i++) {
  results.ulmora.push(await desktopRun());
  results.chromium.push(await chromiumRun());
}
server.close();

const fmt = (n, d = 0) => n.toFixed(d).padStart(8);
console.log(
  `\ncold start to first contentful paint, and PSS of all processes after ${idleMs / 1000} s idle (${runs} runs each);`,
);
console.log("navigation start: when the page began to load, the rest being the page's own work\n");
console.log('                      paint median      min      max   nav. start median   PSS median (MiB)');
for (const [name, list] of Object.entries(results)) {
  const paints = list.map((r) => r.paint);
  console.log(
    `${name.padEnd(20)}${fmt(median(paints))} ms${fmt(Math.min(...paints))}${fmt(Math.max(...paints))}` +
      `${fmt(median(list.map((r) => r.navigation)))} ms${fmt(median(list.map((r) => r.pss)), 1).padStart(19)}`,
  );
}
