import { EventEmitter } from 'node:events';

/**
 * What happened that a live connection may want to hear about. The
 * print-counter socket listens here: a new phone print job, a change of who
 * holds a branch's print counter, a write that may have ended someone's
 * access (a sign-out, a member removed or moved off a branch), and a new
 * password, which ends what was opened with the old one.
 */
export interface BusEvents {
  'print-job': [{ shopId: string; branchId: string }];
  'print-counter': [{ shopId: string; branchId: string }];
  committed: [];
  'password-changed': [{ userId: string }];
}

export class Bus extends EventEmitter<BusEvents> {
  private hushed = 0;

  /** Runs work whose events nobody hears: a write tried again only to learn whether its caller may still make it. */
  async unheard<T>(work: () => Promise<T>): Promise<T> {
    this.hushed += 1;
    try {
      return await work();
    } finally {
      this.hushed -= 1;
    }
  }

  override emit<K extends keyof BusEvents>(event: K, ...args: BusEvents[K]): boolean {
    if (this.hushed > 0) return false;
    return (super.emit as (event: K, ...args: BusEvents[K]) => boolean)(event, ...args);
  }
}
