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

export class Bus extends EventEmitter<BusEvents> {}
