// Drives the bridge soak: a raw printer on one loopback address (another has
// nothing listening), the desktop program (a test build) with page.js in its
// page, and a watch on its output. It judges by progress, never by the clock
// alone: the run fails when the program ends, or when its page reports no
// progress for a long stretch (a hung bridge), however slow the machine is.
// Run under a display (xvfb-run). Prints one line "SOAK-RESULT <json>" and
// exits 0 when every call was answered as expected, the window kept answering
// while a large workbook was saved, the workbook arrived whole, and the
// program stayed up.
//
//   node soak.mjs <program> <calls> [<save bytes>] [<stall seconds>]
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { downloadsHome, sinkPrinter, startProgram } from './window-fixture.mjs';

const [program, callsText, saveText, stallText] = process.argv.slice(2);
const calls = Number(callsText ?? 20000);
const saveBytes = Number(saveText ?? 8 * 1024 * 1024);
const stallMs = Number(stallText ?? 180) * 1000;
const printer = '127.0.41.1';
const closed = '127.0.41.2';
const here = dirname(fileURLToPath(import.meta.url));

// The printer takes whatever comes and forgets it.
let connections = 0;
const listener = await sinkPrinter(printer, () => {
  connections += 1;
});

const { dir, downloads } = downloadsHome('ulmora-soak-');
const script = join(dir, 'page.js');
writeFileSync(
  script,
  `window.__SOAK__ = ${JSON.stringify({ calls, printer, closed, saveBytes })};\n` +
    readFileSync(join(here, 'page.js'), 'utf8'),
);

const child = startProgram(program, script, dir);

const tail = [];
let progress = 0;
let lastProgressAt = Date.now();
let done = null;
let exit = null;
const exited = new Promise((resolve) => {
  child.on('exit', (code, signal) => {
    exit = { code, signal };
    resolve();
  });
});

const outcome = await new Promise((resolve) => {
  let buffered = '';
  const look = (chunk) => {
    buffered += chunk;
    let at;
    while ((at = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, at);
      buffered = buffered.slice(at + 1);
      tail.push(line);
      if (tail.length > 40) tail.shift();
      let i = line.indexOf('ULMORA-SOAK-PROGRESS ');
      if (i >= 0) {
        progress = Number(line.slice(i + 21));
        lastProgressAt = Date.now();
      }
      i = line.indexOf('ULMORA-SOAK-DONE ');
      if (i >= 0) {
        done = JSON.parse(line.slice(i + 17));
        resolve('done');
      }
    }
  };
  child.stdout.on('data', look);
  child.stderr.on('data', look);
  exited.then(() => resolve('ended'));
  const watch = setInterval(() => {
    if (Date.now() - lastProgressAt > stallMs) {
      clearInterval(watch);
      resolve('stalled');
    }
  }, 1000);
  watch.unref();
});

// Still up after the last answer? Then it must also close cleanly.
let stayedUp = false;
let closedCleanly = false;
if (outcome === 'done') {
  await new Promise((resolve) => setTimeout(resolve, 500));
  stayedUp = exit === null;
  if (stayedUp) {
    child.kill('SIGTERM');
    await exited;
    closedCleanly = exit.code === 0;
  }
} else if (exit === null) {
  child.kill('SIGKILL');
  await exited;
}
// The workbook as the page built it: byte i is 7 * i modulo 256.
let savedWhole = saveBytes === 0;
const responsive = done ? done.responsive : null;
if (saveBytes > 0 && responsive && responsive.saved && responsive.saved.ok) {
  try {
    const path = join(downloads, 'soak.xlsx');
    const bytes = readFileSync(path);
    savedWhole = responsive.saved.path === path && bytes.length === saveBytes && bytes.every((b, i) => b === ((i * 7) & 255));
  } catch {
    savedWhole = false;
  }
}
const keptAnswering = saveBytes === 0 || (responsive !== null && responsive.pingsBeforeSave > 0);
listener.close();
rmSync(dir, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });

const answeredAll = done !== null && done.calls === calls && !done.tally.wrong;
const passed = answeredAll && keptAnswering && savedWhole && stayedUp && closedCleanly;
const result = {
  outcome,
  calls,
  progress: done ? done.calls : progress,
  seconds: done ? Math.round(done.seconds * 10) / 10 : null,
  connections,
  answeredAll,
  keptAnswering,
  savedWhole,
  responsive,
  stayedUp,
  closedCleanly,
  exit,
  tally: done ? done.tally : null,
  wrong: done ? done.wrong : null,
  tail: passed ? undefined : tail.slice(-25),
};
console.log('SOAK-RESULT ' + JSON.stringify(result));
process.exit(passed ? 0 : 1);
