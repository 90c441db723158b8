// What the long runs of the real window share: a raw printer on loopback that
// takes whatever comes and forgets it, and a home of their own whose
// user-dirs.dirs names a fresh Downloads folder.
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
