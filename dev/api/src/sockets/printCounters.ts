import { STATUS_CODES, type IncomingMessage } from 'node:http';
import type { Duplex } from 'node:stream';
import { WebSocketServer, type RawData, type WebSocket } from 'ws';
import { printCounterDeviceSchema } from '../../../../apps/desktop/domain/contract/index.ts';
import type { AccessClaims, TokenSigner } from '../auth/tokens.ts';
import type { Bus } from '../bus.ts';
import { ApiFailure } from '../http/errors.ts';
import { allowedOrigin } from '../http/middleware.ts';
import { openShop } from '../services/access.ts';
import { counterView } from '../services/print.ts';
import type { Store } from '../store/store.ts';
import type { PrintCounterRecord, UserRecord } from '../store/types.ts';

/**
 * The print-counter socket: the live link between the API and the computer
 * that prints a branch's phone labels. The computer connects to
 * /v1/shops/:shopId/print-counters/connect?branchId&id&name&os[&printer][&problem]
 * offering the subprotocols "ulmora.v1" and "bearer." + its access token.
 *
 * To the computer: {"type":"state","holder":…} whenever the branch's holder
 * changes (and once on connecting), {"type":"job"} when a phone job waits,
 * "pong" for every "ping". From it: {"type":"status","printer","problem"}.
 * While the holder's socket is open its counter is online, and its problem
 * is what the phones are told when they ask for a label.
 */

export const PRINT_COUNTER_PROTOCOL = 'ulmora.v1';
const BEARER_PREFIX = 'bearer.';
const CONNECT_PATH = /^\/v1\/shops\/([^/]+)\/print-counters\/connect$/;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const PROBLEMS = new Set(['no_printer', 'not_zpl', 'printer_offline']);

/** Close code for a socket whose sign-in has ended (expired, signed out, access removed). */
export const CLOSE_UNAUTHORIZED = 4001;

interface Status {
  printer: string | null;
  problem: string | null;
}

interface Connection {
  ws: WebSocket;
  /** The verified access token that opened the socket: its sign-in is checked again against it. */
  claims: AccessClaims;
  userId: string;
  shopId: string;
  branchId: string;
  deviceId: string;
  status: Status;
}

class Refusal extends Error {
  constructor(readonly status: number) {
    super(STATUS_CODES[status] ?? 'refused');
  }
}

function refuse(status: number): never {
  throw new Refusal(status);
}

/** The computer's and the printer's names, held to the rules they have when sent over HTTP. */
const deviceNames = printCounterDeviceSchema.shape;

/** The printer's name as a frame or the query gives it: trimmed, empty as none; undefined when the rules refuse it. */
function printerName(value: string | null): string | null | undefined {
  const checked = deviceNames.printer.safeParse(value);
  return checked.success ? checked.data : undefined;
}

export class PrintCounterSockets {
  private readonly server = new WebSocketServer({
    noServer: true,
    maxPayload: 16 * 1024,
    // Answer with the protocol name only: the bearer token is never echoed.
    handleProtocols: (protocols) => (protocols.has(PRINT_COUNTER_PROTOCOL) ? PRINT_COUNTER_PROTOCOL : false),
  });
  private readonly connections = new Set<Connection>();

  constructor(
    private readonly store: Store,
    private readonly signer: TokenSigner,
    bus: Bus,
  ) {
    bus.on('print-counter', ({ shopId, branchId }) => this.counterChanged(shopId, branchId));
    bus.on('print-job', ({ shopId, branchId }) => this.jobWaiting(shopId, branchId));
    // A socket lives as long as the sign-in that opened it: a sign-out, a removal
    // from the shop or the branch closes it at once, before the write's answer
    // leaves, not at the client's next ping.
    bus.on('committed', () => {
      for (const connection of [...this.connections]) this.stillAllowed(connection);
    });
    bus.on('password-changed', ({ userId }) => {
      for (const connection of this.connections) if (connection.userId === userId) this.shut(connection);
    });
  }

  /** The HTTP server's "upgrade" listener. */
  readonly handleUpgrade = (request: IncomingMessage, socket: Duplex, head: Buffer): void => {
    this.accept(request).then(
      (connection) => {
        this.server.handleUpgrade(request, socket, head, (ws) => this.opened({ ...connection, ws }));
      },
      (error: unknown) => {
        const status = error instanceof Refusal ? error.status : 500;
        socket.end(
          `HTTP/1.1 ${status} ${STATUS_CODES[status] ?? ''}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`,
        );
      },
    );
  };

  /** The open sockets, for tests. */
  get size(): number {
    return this.connections.size;
  }

  /** Closes every socket (the stand-in is stopping). */
  close(): void {
    for (const connection of this.connections) connection.ws.terminate();
    this.connections.clear();
    this.server.close();
  }

  /**
   * The caller may hold the branch's counter: signed in (the verified token
   * unexpired, its session live), a member who may write in the shop, the
   * branch his. Synchronous, so that nothing can happen between the check and
   * what it allows.
   */
  private authorize(claims: AccessClaims, shopId: string, branchId: string): UserRecord {
    const { state } = this.store;
    const session =
      claims.expiresAt * 1000 > this.store.now().getTime()
        ? state.authSessions.find((s) => s.id === claims.sessionId && s.userId === claims.sub && !s.revokedAt)
        : undefined;
    const user = session ? state.users.find((u) => u.id === session.userId) : undefined;
    if (!user || user.deletionRequestedAt) refuse(401);
    try {
      const scope = openShop(this.store, user, shopId, undefined, true);
      if (!scope.branches.some((b) => b.id === branchId)) refuse(403);
    } catch (error) {
      if (error instanceof ApiFailure) refuse(error.status === 404 ? 404 : 403);
      throw error;
    }
    return user;
  }

  /** Whether the connection's sign-in holds now; a connection whose sign-in has ended is closed. */
  private stillAllowed(connection: Connection): boolean {
    try {
      this.authorize(connection.claims, connection.shopId, connection.branchId);
      return true;
    } catch {
      this.shut(connection);
      return false;
    }
  }

  /** Ends a connection whose sign-in has ended: nothing it still sends counts, its counter goes offline now. */
  private shut(connection: Connection): void {
    this.closed(connection);
    connection.ws.close(CLOSE_UNAUTHORIZED, 'unauthorized');
  }

  private async accept(request: IncomingMessage): Promise<Omit<Connection, 'ws'>> {
    const url = new URL(request.url ?? '/', 'http://stand-in');
    const path = CONNECT_PATH.exec(url.pathname);
    if (!path) refuse(404);
    // Browsers name the page's origin; only the program's own pages may connect.
    const origin = request.headers.origin;
    if (origin !== undefined && allowedOrigin(origin) === null) refuse(403);

    const offered = (request.headers['sec-websocket-protocol'] ?? '').split(',').map((p) => p.trim());
    const bearer = offered.find((p) => p.startsWith(BEARER_PREFIX));
    if (!offered.includes(PRINT_COUNTER_PROTOCOL) || !bearer) refuse(401);
    const token = bearer.slice(BEARER_PREFIX.length);

    const query = url.searchParams;
    const shopId = decodeURIComponent(path[1]!);
    const branchId = query.get('branchId') ?? '';
    const deviceId = query.get('id') ?? '';
    const name = deviceNames.name.safeParse(query.get('name') ?? '');
    const os = query.get('os');
    const problem = query.get('problem');
    if (!UUID.test(branchId) || !UUID.test(deviceId) || !name.success || (os !== 'windows' && os !== 'mac'))
      refuse(400);
    if (problem !== null && !PROBLEMS.has(problem)) refuse(400);
    const printer = printerName(query.get('printer'));
    if (printer === undefined) refuse(400);

    const claims = await this.signer.verify(token, this.store.now());
    if (!claims) refuse(401);
    const user = this.authorize(claims, shopId, branchId.toLowerCase());
    return {
      claims,
      userId: user.id,
      shopId,
      branchId: branchId.toLowerCase(),
      deviceId: deviceId.toLowerCase(),
      status: { printer, problem },
    };
  }

  private counter(shopId: string, branchId: string): PrintCounterRecord | undefined {
    return this.store.state.printCounters.find((c) => c.shopId === shopId && c.branchId === branchId);
  }

  private holds(connection: Connection, counter: PrintCounterRecord | undefined): counter is PrintCounterRecord {
    return counter !== undefined && counter.deviceId === connection.deviceId;
  }

  private send(connection: Connection, frame: string): void {
    if (connection.ws.readyState === connection.ws.OPEN) connection.ws.send(frame);
  }

  private sendState(connection: Connection): void {
    const counter = this.counter(connection.shopId, connection.branchId);
    const holder = counter ? counterView(this.store, counter) : null;
    this.send(connection, JSON.stringify({ type: 'state', holder }));
  }

  private opened(connection: Connection): void {
    this.connections.add(connection);
    connection.ws.on('message', (data, isBinary) => this.received(connection, data, isBinary));
    connection.ws.on('close', () => this.closed(connection));
    connection.ws.on('error', () => connection.ws.terminate());

    const counter = this.counter(connection.shopId, connection.branchId);
    if (this.holds(connection, counter)) {
      this.applyStatus(counter, connection.status);
      counter.online = true;
      this.store.changed();
    }
    this.sendState(connection);
    if (this.holds(connection, counter) && this.waitingJobs(connection.shopId, connection.branchId)) {
      this.send(connection, JSON.stringify({ type: 'job' }));
    }
  }

  private applyStatus(counter: PrintCounterRecord, status: Status): void {
    counter.problem = status.problem;
    if (status.printer !== null) counter.printer = status.printer;
  }

  private received(connection: Connection, data: RawData, isBinary: boolean): void {
    if (isBinary || !this.connections.has(connection)) return;
    const text = data.toString();
    if (text === 'ping') {
      // Each keep-alive also checks that the sign-in still holds.
      if (this.stillAllowed(connection)) this.send(connection, 'pong');
      return;
    }
    let frame: unknown;
    try {
      frame = JSON.parse(text);
    } catch {
      return;
    }
    if (typeof frame !== 'object' || frame === null || (frame as { type?: unknown }).type !== 'status') return;
    const { printer, problem } = frame as { printer?: unknown; problem?: unknown };
    if (problem !== null && !(typeof problem === 'string' && PROBLEMS.has(problem))) return;
    if (printer !== null && typeof printer !== 'string') return;
    const name = printerName(printer);
    if (name === undefined) return;
    // A status counts only while the sign-in that sends it holds: one sent
    // after a sign-out, before the close reached the computer, changes nothing.
    if (!this.stillAllowed(connection)) return;
    connection.status = { printer: name, problem };
    const counter = this.counter(connection.shopId, connection.branchId);
    if (!this.holds(connection, counter)) return;
    const printerBefore = counter.printer;
    this.applyStatus(counter, connection.status);
    this.store.changed();
    if (counter.printer !== printerBefore) this.broadcastState(connection.shopId, connection.branchId);
  }

  private closed(connection: Connection): void {
    if (!this.connections.delete(connection)) return;
    const counter = this.counter(connection.shopId, connection.branchId);
    if (!this.holds(connection, counter)) return;
    const stillOpen = [...this.connections].some(
      (c) => c.shopId === connection.shopId && c.branchId === connection.branchId && c.deviceId === connection.deviceId,
    );
    if (stillOpen) return;
    counter.online = false;
    this.store.changed();
    this.broadcastState(connection.shopId, connection.branchId);
  }

  private branchConnections(shopId: string, branchId: string): Connection[] {
    return [...this.connections].filter((c) => c.shopId === shopId && c.branchId === branchId);
  }

  private broadcastState(shopId: string, branchId: string): void {
    for (const connection of this.branchConnections(shopId, branchId)) this.sendState(connection);
  }

  /** A take or release over HTTP: the holder's open socket makes it online with its last status; everyone hears. */
  private counterChanged(shopId: string, branchId: string): void {
    const counter = this.counter(shopId, branchId);
    const holderSocket = this.branchConnections(shopId, branchId).find((c) => this.holds(c, counter));
    if (counter && holderSocket) {
      counter.online = true;
      this.applyStatus(counter, holderSocket.status);
      this.store.changed();
    }
    this.broadcastState(shopId, branchId);
  }

  private jobWaiting(shopId: string, branchId: string): void {
    const counter = this.counter(shopId, branchId);
    for (const connection of this.branchConnections(shopId, branchId)) {
      if (this.holds(connection, counter)) this.send(connection, JSON.stringify({ type: 'job' }));
    }
  }

  private waitingJobs(shopId: string, branchId: string): boolean {
    return this.store.state.printJobs.some(
      (j) => j.shopId === shopId && j.branchId === branchId && !j.finishedAt && !j.claimedAt,
    );
  }
}
