// A network label printer for the Windows run: listens on <host>:9100 and
// keeps the bytes of each connection in <dir>/conn-<n>. Prints "ready" once
// listening; runs until it is stopped.
import { createServer } from 'node:net';
import { writeFileSync } from 'node:fs';

const [host, dir] = process.argv.slice(2);
let count = 0;
const server = createServer((socket) => {
  const n = ++count;
  const chunks = [];
  socket.on('data', (chunk) => chunks.push(chunk));
  socket.on('close', () => writeFileSync(`${dir}/conn-${n}`, Buffer.concat(chunks)));
  socket.on('error', () => {});
});
server.listen(9100, host, () => console.log('ready'));
