// Shared by the benchmarks: process trees, their memory, and starting the
// desktop program with a page script.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const now = () => performance.timeOrigin + performance.now();

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// The process and all its descendants.
export function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

// Proportional set size of a process tree, in MiB: shared pages are split
// among the processes that share them, so the sum is what the tree costs.
export function pssMiB(root) {
  let kib = 0;
  for (const pid of processTree(root)) {
    try {
      const match = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
      if (match) kib += Number(match[1]);
    } catch {
      // gone meanwhile
    }
  }
  return kib / 1024;
}

// Starts the desktop program (a test build) with `script` run in its page,
// on a fresh profile. Resolves once a console line starting with `marker`
// appears, with the text after it.
export function startProgram(program, script, marker, extraArgs = []) {
  const dir = mkdtempSync(join(tmpdir(), 'ulmora-bench-'));
  writeFileSync(join(dir, 'page.js'), script);
  const started = now();
  const child = spawn(program, [`--test-script=${join(dir, 'page.js')}`, ...extraArgs], {
    env: {
      ...process.env,
      XDG_DATA_HOME: join(dir, 'data'),
      XDG_CACHE_HOME: join(dir, 'cache'),
      XDG_CONFIG_HOME: join(dir, 'config'),
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const lines = [];
  const found = new Promise((resolve, reject) => {
    const look = (chunk) => {
      output += chunk;
      let at;
      while ((at = output.indexOf('\n')) >= 0) {
        const line = output.slice(0, at);
        output = output.slice(at + 1);
        lines.push(line);
        const i = line.indexOf(marker);
        if (i >= 0) resolve(line.slice(i + marker.length).trim());
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) =>
      reject(new Error(`the program ended (${code}) before "${marker}":\n${lines.slice(-20).join('\n')}`)),
    );
    setTimeout(() => reject(new Error(`no "${marker}" within 60 s`)), 60000).unref();
  });
  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((resolve) => child.on('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    rmSync(dir, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  };
  // Lines printed after the marker (the program's own report at exit).
  const after = (prefix) =>
    lines.map((l) => l.slice(l.indexOf(prefix) + prefix.length)).find((_, i) => lines[i].includes(prefix));
  return { child, started, found, stop, after };
}
