// The host's own memory over a run of large saves: the page saves SAVES
// workbooks of SAVE_BYTES each, one after another, while other calls keep the
// worker pool busy (labels to a raw printer on loopback), then goes quiet.
// Prints the resident memory of the program's own process (the window's side,
// not the page's) at the start, once the saves are done, and after a quiet
// stretch in which idle workers end. Figures, not a test.
//
//   node measure.mjs <program> <saves> <save bytes> <quiet seconds>
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  downloadsHome,
  sinkPrinter,
  startProgram,
} from '../../apps/desktop/native/tests/shell/soak/window-fixture.mjs';

const [program, savesText, bytesText, quietText] = process.argv.slice(2);
const saves = Number(savesText ?? 12);
const saveBytes = Number(bytesText ?? 8 * 1024 * 1024);
const quietSeconds = Number(quietText ?? 15);
const printer = '127.0.41.5';

const listener = await sinkPrinter(printer);
const { dir } = downloadsHome('ulmora-memory-');
const script = `if (window.top === window) (async () => {
  const bridge = window.__ULMORA__;
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  await pause(3000);
  console.log('ULMORA-MEM start');
  await pause(500);
  let busy = true;
  const target = { kind: 'network', host: ${JSON.stringify(printer)} };
  const workers = Array.from({ length: 48 }, async () => {
    while (busy) await bridge.invoke('print_raw', { target, data: '^XA^FDmemory^FS^XZ' }).catch(() => {});
  });
  for (let s = 0; s < ${saves}; s++) {
    const data = new Array(${saveBytes});
    for (let i = 0; i < data.length; i++) data[i] = (i * 7 + s) & 255;
    await bridge.invoke('save_download', { name: 'memory.xlsx', data });
  }
  busy = false;
  await Promise.all(workers);
  console.log('ULMORA-MEM saved');
  await pause(${quietSeconds * 1000});
  console.log('ULMORA-MEM quiet');
})();`;
writeFileSync(join(dir, 'page.js'), script);

const child = startProgram(program, join(dir, 'page.js'), dir);

const status = () => {
  const text = readFileSync(`/proc/${child.pid}/status`, 'utf8');
  const field = (name) => Number(text.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))?.[1] ?? 0);
  return { rss: field('VmRSS') / 1024, threads: field('Threads') };
};
const figures = {};
let peak = 0;
const sampler = setInterval(() => {
  try {
    peak = Math.max(peak, status().rss);
  } catch {
    // ended meanwhile
  }
}, 200);
await new Promise((resolve, reject) => {
  let buffered = '';
  const look = (chunk) => {
    buffered += chunk;
    let at;
    while ((at = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, at);
      buffered = buffered.slice(at + 1);
      const i = line.indexOf('ULMORA-MEM ');
      if (i < 0) continue;
      const phase = line.slice(i + 11).trim();
      figures[phase] = status();
      if (phase === 'quiet') resolve();
    }
  };
  child.stdout.on('data', look);
  child.stderr.on('data', look);
  child.on('exit', (code) => reject(new Error(`the program ended (${code}) before the run did`)));
});
clearInterval(sampler);
child.kill('SIGTERM');
listener.close();
rmSync(dir, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });

const mib = (v) => `${v.toFixed(1)} MiB`;
console.log(`\nhost memory over ${saves} saves of ${(saveBytes / 1048576).toFixed(1)} MiB with the worker pool busy`);
console.log(`  at the start         ${mib(figures.start.rss)}  (${figures.start.threads} threads)`);
console.log(`  highest seen         ${mib(peak)}`);
console.log(`  saves done           ${mib(figures.saved.rss)}  (${figures.saved.threads} threads)`);
console.log(`  after ${quietSeconds} s quiet      ${mib(figures.quiet.rss)}  (${figures.quiet.threads} threads)`);
console.log(`  left behind          ${mib(figures.quiet.rss - figures.start.rss)}`);
process.exit(0);
