import type { PrintCounter } from '../domain';
import type { PrintCounterDevice } from './settings';

/**
 * The print-counter socket: this computer's live link to the API while it
 * serves a branch's phone labels. The API says over it who holds the
 * branch's counter and that jobs wait; the computer reports its printer's
 * state. No job data travels here: jobs are claimed over HTTP. The socket
 * keeps itself alive with "ping" and reconnects with a growing pause.
 */

/** Pauses before the 1st, 2nd, 3rd, 4th and every later reconnection. */
export const RECONNECT_DELAYS = [1_000, 2_000, 5_000, 10_000, 30_000] as const;
export const PING_INTERVAL = 30_000;
/** How long after a "ping" the socket waits for any frame before it gives up. */
export const PONG_TIMEOUT = 10_000;
export const PRINT_COUNTER_PROTOCOL = 'ulmora.v1';
export const CLOSE_STOPPED = 1000;
export const CLOSE_NO_PONG = 4000;

export type PrintCounterProblem = 'no_printer' | 'not_zpl' | 'printer_offline';

/** What this computer reports: its printer and why it cannot print, if it cannot. */
export interface PrintCounterStatus {
  printer: string | null;
  problem: PrintCounterProblem | null;
}

export interface PrintCounterHandlers {
  /** The holder of the branch's counter, or null when nobody holds it. */
  onState(holder: PrintCounter | null): void;
  /** Jobs wait to be claimed. */
  onJob(): void;
  onConnection(open: boolean): void;
}

export interface PrintCounterSocketDeps {
  /** The API's origin (http or https). */
  apiUrl: string;
  /** The signed-in user's access token, read afresh before every attempt; null when signed out. */
  accessToken(): Promise<string | null>;
  /** The platform's WebSocket; tests pass their own. */
  WebSocket?: typeof WebSocket;
}

/** The socket's address; the query carries the status of the moment and is form-encoded. */
export function printCounterSocketUrl(
  apiUrl: string,
  shopId: string,
  branchId: string,
  device: PrintCounterDevice,
  status: PrintCounterStatus,
): string {
  const query = new URLSearchParams({ branchId, id: device.id, name: device.name, os: device.os });
  if (status.printer) query.set('printer', status.printer);
  if (status.problem) query.set('problem', status.problem);
  return `${apiUrl.replace(/^http/, 'ws')}/v1/shops/${encodeURIComponent(shopId)}/print-counters/connect?${query}`;
}

function parseFrame(text: string): { type?: unknown; holder?: unknown } | null {
  try {
    const frame: unknown = JSON.parse(text);
    return typeof frame === 'object' && frame !== null && !Array.isArray(frame) ? (frame as { type?: unknown }) : null;
  } catch {
    return null;
  }
}

export class PrintCounterSocket {
  private stopped = false;
  private attempts = 0;
  private socket: WebSocket | null = null;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;
  private pingTimer: ReturnType<typeof setInterval> | null = null;
  private pongTimer: ReturnType<typeof setTimeout> | null = null;
  private status: PrintCounterStatus = { printer: null, problem: null };
  private lastSent: string | null = null;

  /** Starts connecting at once. */
  constructor(
    private readonly shopId: string,
    private readonly branchId: string,
    private readonly getDevice: () => Promise<PrintCounterDevice>,
    private readonly handlers: PrintCounterHandlers,
    private readonly deps: PrintCounterSocketDeps,
  ) {
    void this.connect();
  }

  /** Replaces the reported status; sent when it differs from what this connection last sent. */
  setStatus(status: PrintCounterStatus): void {
    this.status = { printer: status.printer, problem: status.problem };
    this.sendStatus();
  }

  /** Stops for good: no further attempt; the open socket closes with 1000 and reports once. */
  close(): void {
    this.stopped = true;
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = null;
    this.stopKeepAlive();
    this.socket?.close(CLOSE_STOPPED);
  }

  private async connect(): Promise<void> {
    if (this.stopped) return;
    let token: string | null;
    let device: PrintCounterDevice;
    try {
      [token, device] = await Promise.all([this.deps.accessToken(), this.getDevice()]);
    } catch {
      // A sign-in or computer name that cannot be read now may be readable later.
      this.schedule();
      return;
    }
    if (this.stopped) return;
    if (!token) {
      this.schedule();
      return;
    }
    const Socket = this.deps.WebSocket ?? WebSocket;
    let ws: WebSocket;
    try {
      ws = new Socket(printCounterSocketUrl(this.deps.apiUrl, this.shopId, this.branchId, device, this.status), [
        PRINT_COUNTER_PROTOCOL,
        `bearer.${token}`,
      ]);
    } catch {
      this.schedule();
      return;
    }
    this.socket = ws;
    ws.onopen = () => {
      if (this.socket !== ws) return;
      this.attempts = 0;
      this.startPing(ws);
      this.lastSent = null;
      this.sendStatus();
      this.handlers.onConnection(true);
      // Jobs may have come while no computer was connected.
      this.handlers.onJob();
    };
    ws.onmessage = (event: MessageEvent) => {
      if (this.socket !== ws) return;
      this.stopPongWait();
      if (typeof event.data === 'string') this.received(event.data);
    };
    ws.onclose = () => {
      if (this.socket === ws) this.lost();
    };
  }

  private received(text: string): void {
    if (text === 'pong') return;
    const frame = parseFrame(text);
    if (frame?.type === 'state') {
      const holder = frame.holder;
      this.handlers.onState(typeof holder === 'object' && holder !== null ? (holder as PrintCounter) : null);
    } else if (frame?.type === 'job') {
      this.handlers.onJob();
    }
  }

  /** The current socket is gone: report it and try again after the pause. */
  private lost(): void {
    this.socket = null;
    this.stopKeepAlive();
    this.handlers.onConnection(false);
    this.schedule();
  }

  private schedule(): void {
    if (this.stopped) return;
    const delay = RECONNECT_DELAYS[Math.min(this.attempts, RECONNECT_DELAYS.length - 1)]!;
    this.attempts++;
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      void this.connect();
    }, delay);
  }

  private startPing(ws: WebSocket): void {
    this.stopKeepAlive();
    this.pingTimer = setInterval(() => {
      if (ws.readyState !== ws.OPEN) return;
      ws.send('ping');
      this.pongTimer ??= setTimeout(() => {
        this.pongTimer = null;
        ws.close(CLOSE_NO_PONG, 'no pong');
        // A dead link may take long to report its close: count it gone now.
        if (this.socket === ws) this.lost();
      }, PONG_TIMEOUT);
    }, PING_INTERVAL);
  }

  private stopPongWait(): void {
    if (this.pongTimer !== null) clearTimeout(this.pongTimer);
    this.pongTimer = null;
  }

  private stopKeepAlive(): void {
    if (this.pingTimer !== null) clearInterval(this.pingTimer);
    this.pingTimer = null;
    this.stopPongWait();
  }

  private sendStatus(): void {
    const ws = this.socket;
    if (!ws || ws.readyState !== ws.OPEN) return;
    const text = JSON.stringify({ type: 'status', printer: this.status.printer, problem: this.status.problem });
    if (text === this.lastSent) return;
    ws.send(text);
    this.lastSent = text;
  }
}
