import { serve, type ServerType } from '@hono/node-server';
import type { IncomingMessage, Server, ServerOptions, ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Context } from 'hono';

/**
 * The stand-in on a loopback port, as `npm run start` and the tests that
 * listen start it. A client that sends `Expect: 100-continue` waits for
 * `100 Continue` before it sends its body; Node sends that at once unless
 * the server takes the request itself, so here the request is taken and
 * `100 Continue` goes out only when the body is about to be read
 * (`inviteBody`): a request refused before its body is never invited to send
 * it.
 */
export function listen(
  fetch: (request: Request, env: unknown) => Response | Promise<Response>,
  options: { port: number; hostname: string; serverOptions?: ServerOptions },
  listening?: (info: AddressInfo) => void,
): ServerType {
  const server = serve({ fetch, ...options }, listening);
  (server as Server).on('checkContinue', (request: IncomingMessage, response: ServerResponse) => {
    (request as Waiting)[waitsForContinue] = response;
    server.emit('request', request, response);
  });
  return server;
}

const waitsForContinue = Symbol('waits for 100 Continue');
type Waiting = IncomingMessage & { [waitsForContinue]?: ServerResponse };

/** The request's connection, on a listening server; none when the app is called in process. */
export function incomingOf(c: Context): IncomingMessage | undefined {
  return (c.env as { incoming?: IncomingMessage } | undefined)?.incoming;
}

/** Tells a client that waits for it to send its body (`100 Continue`), once, before the body is read. */
export function inviteBody(c: Context): void {
  const incoming = incomingOf(c) as Waiting | undefined;
  const response = incoming?.[waitsForContinue];
  if (!response) return;
  delete incoming[waitsForContinue];
  response.writeContinue();
}

/** How long what a client still sends after a refusal is read and dropped before the connection is cut. */
const LINGER_MS = 500;

/**
 * Marks the answer given before the request's body was read (or all of it)
 * as the last on its connection (`Connection: close`): the client may not
 * have sent the body (it waited for `100 Continue`), so nothing that follows
 * on the connection can be read as a next request. Node ends such an answer
 * by destroying the socket as soon as it is written, and bytes the client
 * still sends would then meet a reset that can cost it the answer; so only
 * our side is ended, and what arrives is read and dropped for a short while
 * before the connection is cut.
 */
export function lastOnConnection(c: Context): void {
  const incoming = incomingOf(c);
  const outgoing = (c.env as { outgoing?: ServerResponse } | undefined)?.outgoing;
  if (!incoming || !outgoing || outgoing.headersSent || !declaresBody(incoming)) return;
  // Set on the connection's answer itself, so that a refusal thrown to the error handler says it too.
  outgoing.setHeader('connection', 'close');
  const socket = incoming.socket;
  socket.destroySoon = () => void socket.end();
  socket.once('finish', () => setTimeout(() => socket.destroy(), LINGER_MS).unref());
  incoming.resume();
}

function declaresBody(incoming: IncomingMessage): boolean {
  const length = incoming.headers['content-length'];
  return (length !== undefined && length !== '0') || incoming.headers['transfer-encoding'] !== undefined;
}
