import { printTexts, type PrintJob } from '../domain';
import { isApiError, printerStatus, printRaw, showToast } from '../shell';
import { fetchRepair } from '../shell/records';
import { claimPrintJob, finishPrintJob, PRINT_STATUS_POLL, takeCounter } from './counters';
import {
  counterPrinter,
  getPrintQueueState,
  getPrintSettings,
  isValidPrintTarget,
  printCounterDevice,
  printProblem,
  setPrintQueueState,
  thisDeviceId,
} from './settings';
import { PrintCounterSocket, type PrintCounterSocketDeps } from './socket';
import { repairLabelData, zplRepairLabel } from './zpl';

/**
 * The phone print service of the computer that serves a branch: keeps the
 * print-counter socket open, takes the counter when nobody holds it, reports
 * the printer's state every 4 s and prints the jobs that phones send, one at
 * a time, reporting each one done or failed. Settings are read afresh for
 * every job and every check, so changes apply without a restart.
 */

export interface PhonePrintDeps extends PrintCounterSocketDeps {
  /** Opens a screen of the program (the toast's "Kaydı aç"). */
  navigate(path: string): void;
}

/** Longest failure text a finished job may carry. */
export const JOB_ERROR_MAX = 300;

/** The text a failed job is reported with: the native printer's sentence, the API's code, or the value as text. */
export function jobFailureText(error: unknown): string {
  const text = isApiError(error)
    ? error.code
    : typeof error === 'string'
      ? error
      : error instanceof Error
        ? error.message
        : String(error);
  // Cut to 300 UTF-16 units, never in the middle of a character.
  const cut = text.slice(0, JOB_ERROR_MAX);
  return /[\uD800-\uDBFF]$/.test(cut) ? cut.slice(0, -1) : cut;
}

class NeedPrinter extends Error {
  constructor() {
    super(printTexts.needPrinter);
  }
}

/** Starts the service for one branch; the returned function stops it. */
export function startPhonePrintService(
  shopId: string,
  shopName: string,
  branchId: string,
  deps: PhonePrintDeps,
): () => void {
  let stopped = false;
  let claiming = false;
  let again = false;
  const device = () => printCounterDevice(getPrintSettings().target);

  const printJob = async (job: PrintJob) => {
    const settings = getPrintSettings();
    let ticketNo = 0;
    try {
      const { repair } = await fetchRepair(shopId, job.repairId);
      ticketNo = repair.ticketNo;
      if (!isValidPrintTarget(settings.target)) throw new NeedPrinter();
      // Always ZPL here, whatever the label mode: only a ZPL printer prints without a person at the dialog.
      await printRaw(settings.target, zplRepairLabel(repairLabelData(repair, shopName), settings.setup));
      await finishPrintJob(shopId, job.id, { ok: true });
      showToast({
        ok: true,
        title: printTexts.queuePrinted(ticketNo),
        body: printTexts.queueFromPhone,
        action: { label: printTexts.openTicket, run: () => deps.navigate(`/repairs/${job.repairId}`) },
      });
    } catch (error) {
      const text = jobFailureText(error);
      await finishPrintJob(shopId, job.id, { ok: false, error: text }).catch(() => undefined);
      showToast({
        ok: false,
        title: ticketNo ? printTexts.queueFailed(ticketNo) : printTexts.queueFailedPlain,
        body: text,
      });
    }
  };

  /** Claims and prints until no job waits; a signal during a pass makes one more pass. */
  const claimLoop = async () => {
    if (claiming) {
      again = true;
      return;
    }
    claiming = true;
    try {
      do {
        again = false;
        while (!stopped) {
          const job = await claimPrintJob(shopId, branchId, await device());
          if (job === null || stopped) break;
          await printJob(job);
        }
      } while (again && !stopped);
    } catch {
      // A failed claim ends the pass; the next job signal starts another.
    } finally {
      claiming = false;
    }
  };

  const socket = new PrintCounterSocket(
    shopId,
    branchId,
    device,
    {
      onState(holder) {
        if (stopped) return;
        setPrintQueueState({
          ...getPrintQueueState(),
          counter: holder ? { ...holder, branchId, seenAt: new Date().toISOString() } : null,
          mine: holder ? holder.deviceId === thisDeviceId() : null,
        });
        // Nobody prints this branch's phone labels: this computer does. The next state frame tells how it went.
        if (!holder)
          void device()
            .then((d) => takeCounter(shopId, branchId, d))
            .catch(() => undefined);
      },
      onJob() {
        if (!stopped) void claimLoop();
      },
      onConnection(open) {
        if (!stopped) setPrintQueueState({ ...getPrintQueueState(), connected: open });
      },
    },
    deps,
  );

  const checkPrinter = async () => {
    const settings = getPrintSettings();
    const problemText = isValidPrintTarget(settings.target)
      ? await printerStatus(settings.target).catch(() => null)
      : null;
    if (stopped) return;
    const problem = printProblem(settings) ?? (problemText ? 'printer_offline' : null);
    socket.setStatus({ printer: counterPrinter(settings.target), problem });
    if ((getPrintQueueState().offline ?? null) !== problemText)
      setPrintQueueState({ ...getPrintQueueState(), offline: problemText });
  };
  void checkPrinter();
  const poll = setInterval(() => void checkPrinter(), PRINT_STATUS_POLL);

  return () => {
    stopped = true;
    clearInterval(poll);
    socket.close();
    setPrintQueueState({ counter: null, mine: null });
  };
}
