import { serve, type ServerType } from '@hono/node-server';
import {
  createServer,
  type IncomingMessage,
  type RequestListener,
  type ServerOptions,
  type ServerResponse,
} from 'node:http';
import type { AddressInfo, Socket } from 'node:net';
import type { Context } from 'hono';

/** How long what a client still sends after a refusal is read and dropped before the connection is cut. */
const DROP_WINDOW_MS = 500;

/**
 * The stand-in on a loopback port, as `npm run start` and the tests that
 * listen start it. A client that sends `Expect: 100-continue` waits for
 * `100 Continue` before it sends its body; Node sends that at once unless
 * the server takes the request itself, so here the request is taken and
 * `100 Continue` goes out only when the body is about to be read
 * (`inviteBody`): a request refused before its body is never invited to send
 * it. The requests of one connection reach the app one after the other
 * (`inTurn`). `dropWindowMs` is how long a connection whose last answer is
 * given still reads and drops what its client sends (`lastOnConnection`).
 */
export function listen(
  fetch: (request: Request, env: unknown) => Response | Promise<Response>,
  options: { port: number; hostname: string; serverOptions?: ServerOptions; dropWindowMs?: number },
  listening?: (info: AddressInfo) => void,
): ServerType {
  const { dropWindowMs = DROP_WINDOW_MS, ...where } = options;
  const inTurns = (serverOptions: ServerOptions, app: RequestListener) => {
    const server = createServer(serverOptions);
    const take = inTurn(app, dropWindowMs);
    server.on('request', take);
    server.on('checkContinue', (request: IncomingMessage, response: ServerResponse) => {
      (request as Waiting)[waitsForContinue] = response;
      take(request, response);
    });
    return server;
  };
  return serve({ fetch, ...where, createServer: inTurns as typeof createServer }, listening);
}

const waitsForContinue = Symbol('waits for 100 Continue');
type Waiting = IncomingMessage & { [waitsForContinue]?: ServerResponse };

/** What the listener knows of a connection. */
interface Connection {
  /** Settles once the answer to the connection's latest request is written, or the connection is gone. */
  answered: Promise<void>;
  /** Set once an answer is the last on the connection: no request that follows it reaches the app. */
  closing: boolean;
  dropWindowMs: number;
}

const connections = new WeakMap<Socket, Connection>();

/**
 * Hands the requests of a connection to the app one after the other. Node
 * parses a request sent right behind another (in the same packet, or while
 * the first is being answered) at once and would run the two side by side;
 * here the second waits until the first is answered, and when that answer
 * was the last on the connection it never runs: its client gets no answer
 * to it, so it must book nothing.
 */
function inTurn(app: RequestListener, dropWindowMs: number): RequestListener {
  return (request, response) => {
    const socket = request.socket;
    let connection = connections.get(socket);
    if (!connection) {
      connection = { answered: Promise.resolve(), closing: false, dropWindowMs };
      connections.set(socket, connection);
    }
    const open = connection;
    const before = open.answered;
    open.answered = new Promise((resolve) => {
      const done = () => {
        response.off('close', done);
        socket.off('close', done);
        resolve();
      };
      response.on('close', done);
      socket.on('close', done);
    });
    void before.then(() => {
      if (!open.closing) app(request, response);
    });
  };
}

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

/**
 * Marks the answer given before the request's body was read (or all of it)
 * as the last on its connection (`Connection: close`): the client may not
 * have sent the body (it waited for `100 Continue`), so nothing that follows
 * on the connection can be read as a next request. The connection is taken
 * from Node's parser at once: a request it already parsed behind this one
 * never reaches the app (`inTurn`), and what arrives from now on is dropped
 * as bytes. Node ends such an answer by destroying the socket as soon as it
 * is written, and bytes the client still sends would then meet a reset that
 * can cost it the answer; so only our side is ended, and what arrives is
 * read and dropped for a short while before the connection is cut.
 */
export function lastOnConnection(c: Context): void {
  const incoming = incomingOf(c);
  const outgoing = (c.env as { outgoing?: ServerResponse } | undefined)?.outgoing;
  if (!incoming || !outgoing || outgoing.headersSent || !declaresBody(incoming)) return;
  // Set on the connection's answer itself, so that a refusal thrown to the error handler says it too.
  outgoing.setHeader('connection', 'close');
  const socket = incoming.socket;
  const connection = connections.get(socket);
  if (connection) connection.closing = true;
  // Node's parser reads the connection in its own 'data' listener, or straight from the socket
  // until another reader listens. It may have paused the socket (a body nobody reads): Node's own
  // 'resume' handler starts it again on the next tick, before the parser gives the socket up.
  socket.removeAllListeners('data');
  socket.resume();
  process.nextTick(() => socket.on('data', () => {}));
  socket.destroySoon = () => void socket.end();
  const windowMs = connection?.dropWindowMs ?? DROP_WINDOW_MS;
  socket.once('finish', () => setTimeout(() => socket.destroy(), windowMs).unref());
}

function declaresBody(incoming: IncomingMessage): boolean {
  const length = incoming.headers['content-length'];
  return (length !== undefined && length !== '0') || incoming.headers['transfer-encoding'] !== undefined;
}
