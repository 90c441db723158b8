// What the long runs of the real window share: a raw printer on loopback that
// takes whatever comes and forgets it, a home of their own whose
// user-dirs.dirs names a fresh Downloads folder, and the program started in it.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Listens on port 9100 of `address`; `onConnection` is called for each one.
export async function sinkPrinter(address, onConnection = () => {}) {
  const listener = createServer((socket) => {
    onConnection();
    socket.on('data', () => {});
    socket.on('error', () => {});
  });
  await new Promise((resolve, reject) => {
    listener.once('error', reject);
    listener.listen(9100, address, resolve);
  });
  return listener;
}

// A temporary folder with config/user-dirs.dirs naming its Downloads folder.
export function downloadsHome(prefix) {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  const downloads = join(dir, 'Downloads');
  mkdirSync(join(dir, 'config'), { recursive: true });
  mkdirSync(downloads);
  writeFileSync(join(dir, 'config', 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  return { dir, downloads };
}

// The program (a test build) with `script` run in its page, its data, cache
// and configuration inside `dir`.
export function startProgram(program, script, dir) {
  return spawn(program, [`--test-script=${script}`], {
    env: {
      ...process.env,
      XDG_DATA_HOME: join(dir, 'data'),
      XDG_CACHE_HOME: join(dir, 'cache'),
      XDG_CONFIG_HOME: join(dir, 'config'),
      NO_AT_BRIDGE: '1',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}
