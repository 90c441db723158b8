import { createApp } from './app.ts';
import { listen } from './http/listener.ts';
import { optionsFromEnv } from './options.ts';
import { readStateFile } from './store/store.ts';

/**
 * Starts the stand-in on the loopback interface: 127.0.0.1:$ULMORA_API_PORT
 * (8787 by default; 0 takes a free port, which the "listening on" line
 * names). With $ULMORA_API_DATA the state is read from and kept
 * in that file, so a restart keeps what the demo user did.
 */
const port = Number(process.env.ULMORA_API_PORT ?? '8787');
if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error('ULMORA_API_PORT must be a port number');
const dataFile = process.env.ULMORA_API_DATA || null;

const state = dataFile ? (readStateFile(dataFile) ?? undefined) : undefined;
const standIn = createApp({ ...optionsFromEnv(process.env), dataFile, ...(state ? { state } : {}) });
if (dataFile && !state) standIn.store.flush();

// Node closes an idle connection after 5 s and tells clients so; a client
// whose own clean-up runs late (a busy machine) then sends its next request
// on a connection being closed, and it fails as "other side closed". Idle
// connections are kept a minute instead, longer than a test or a screen waits.
const serverOptions = { keepAliveTimeout: 60_000 };
// A request refused before its body is not invited to send it (see listen).
const server = listen(standIn.app.fetch, { port, hostname: '127.0.0.1', serverOptions }, (info) => {
  standIn.options.log(
    `listening on http://127.0.0.1:${info.port} (sign-in service under /auth/v1, API under /v1${standIn.options.testHooks ? ', test hooks under /__test' : ''})`,
  );
  standIn.options.log(dataFile ? `data kept in ${dataFile}` : 'data kept in memory only');
});
// The print-counter socket shares the port.
server.on('upgrade', standIn.sockets.handleUpgrade);

function stop() {
  standIn.store.flush();
  standIn.sockets.close();
  server.close(() => process.exit(0));
  // Open keep-alive connections must not hold the process.
  setTimeout(() => process.exit(0), 1000).unref();
}
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
