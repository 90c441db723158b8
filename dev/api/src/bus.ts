import { EventEmitter } from 'node:events';

/**
 * What happened that a live connection may want to hear about. The
 * print-counter socket listens here: a new phone print job, or a change of
 * who holds a branch's print counter.
 */
export interface BusEvents {
  'print-job': [{ shopId: string; branchId: string }];
  'print-counter': [{ shopId: string; branchId: string }];
}

export class Bus extends EventEmitter<BusEvents> {}
