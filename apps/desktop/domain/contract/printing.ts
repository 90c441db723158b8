/**
 * Request types of the phone print queue: the computer that holds a branch's
 * print counter takes it, claims the labels that phones ask for and reports
 * each one printed or failed; a phone creates the jobs.
 */
import type { z } from 'zod';
import { code, flag, lineText, object, trimmedText, uuid } from './fields';

export const deviceOses = ['windows', 'mac'] as const;
export type DeviceOs = (typeof deviceOses)[number];

/** This computer as the print-counter calls name it; an empty printer name counts as none. */
export const printCounterDeviceSchema = object({
  id: uuid(),
  name: lineText(1, 80),
  os: code(deviceOses),
  printer: lineText(0, 120)
    .nullable()
    .transform((value) => (value ? value : null)),
});
export type PrintCounterDevice = z.input<typeof printCounterDeviceSchema>;

/** Body of POST .../print-counters/take: this computer prints the branch's phone labels from now on. */
export const takeCounterSchema = object({ branchId: uuid(), device: printCounterDeviceSchema });
export type TakeCounterInput = z.input<typeof takeCounterSchema>;

/** Body of POST .../print-counters/release: the computer gives the branch's counter up, if it holds it. */
export const releaseCounterSchema = object({ branchId: uuid(), deviceId: uuid() });
export type ReleaseCounterInput = z.input<typeof releaseCounterSchema>;

/** Body of POST .../print-jobs/claim: the next waiting job of the branch, for the computer that holds it. */
export const claimJobSchema = object({ branchId: uuid(), device: printCounterDeviceSchema });
export type ClaimJobInput = z.input<typeof claimJobSchema>;

/** Body of POST .../print-jobs/:jobId/finish: printed, or failed with a text of at most 300 characters. */
export const finishJobSchema = object({ ok: flag(), error: trimmedText(0, 300).optional() });
export type FinishJobInput = z.input<typeof finishJobSchema>;

export const printJobKinds = ['repair_label'] as const;
export type PrintJobKind = (typeof printJobKinds)[number];

/** Body of POST .../print-jobs, which a phone sends; the desktop program never creates jobs. */
export const createPrintJobSchema = object({
  repairId: uuid(),
  kind: code(printJobKinds).default('repair_label'),
});
export type CreatePrintJobInput = z.input<typeof createPrintJobSchema>;
