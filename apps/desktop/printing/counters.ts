import { queryOptions, useQuery, useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type Branch, type PrintCounter, type PrintCounterDevice, type PrintJob } from '../domain';
import {
  apiClient,
  callApi,
  isDesktopShell,
  listPrinters,
  printerStatus,
  useReadyShop,
  type PrintTarget,
  useWriteMutation,
} from '../shell';
import {
  getPrintQueueState,
  printCounterDevice,
  setPrintQueueState,
  thisDeviceId,
  usePrintSettings,
  type PrintSettings,
} from './settings';

/**
 * The printing feature's server and native state: the print counters of the
 * shop, the printers of this computer and a printer's live state; and the
 * calls of the phone print queue.
 */

/** The print counters of the shop's branches. */
export const printCounterKeys = {
  all: () => ['print-counters'] as const,
  shop: (shopId: string) => [...printCounterKeys.all(), shopId] as const,
};

/** This computer's printers: the family is that one key. */
export const printerKeys = {
  all: () => ['printers'] as const,
};

/** A printer's live state. */
export const printerStatusKeys = {
  all: () => ['printer-status'] as const,
  target: (target: PrintTarget) => [...printerStatusKeys.all(), target] as const,
};

/** How often a printer's state is asked while the settings are open or the phone queue runs. */
export const PRINT_STATUS_POLL = 4_000;

export const printCountersQuery = (shopId: string) =>
  queryOptions({
    queryKey: printCounterKeys.shop(shopId),
    queryFn: async () => (await callApi(apiClient(apiRoutes.listPrintCounters, { param: { shopId } }))).counters,
  });

/** The computers that hold the print counters of the shop's branches. */
export function usePrintCounters(shopId: string, enabled = true) {
  return useQuery({ ...printCountersQuery(shopId), enabled });
}

export const printersQuery = () =>
  queryOptions({
    queryKey: printerKeys.all(),
    queryFn: listPrinters,
    enabled: isDesktopShell(),
  });

/** The live state of a printer: null when ready, else the problem text; asked every 4 s while shown. */
export const printerStatusQuery = (target: PrintTarget) =>
  queryOptions({
    queryKey: printerStatusKeys.target(target),
    queryFn: () => printerStatus(target),
    refetchInterval: PRINT_STATUS_POLL,
    enabled: isDesktopShell(),
  });

export function takeCounter(
  shopId: string,
  branchId: string,
  device: PrintCounterDevice,
): Promise<{ counter: PrintCounter }> {
  return callApi(apiClient(apiRoutes.takePrintCounter, { param: { shopId }, json: { branchId, device } }));
}

/** Makes this computer the printer of a branch's phone labels. */
export function useTakeCounter(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: async ({ branchId, settings }: { branchId: string; settings: PrintSettings }) =>
      takeCounter(shopId, branchId, await printCounterDevice(settings.target)),
    onSuccess: (answer) => {
      setPrintQueueState({ ...getPrintQueueState(), counter: answer.counter, mine: true });
      void queryClient.invalidateQueries({ queryKey: printCounterKeys.shop(shopId) });
    },
  });
}

/** Gives a branch's print counter up, if this computer holds it; a failure is not shown. */
export async function releaseCounter(shopId: string, branchId: string): Promise<void> {
  setPrintQueueState({ ...getPrintQueueState(), counter: null, mine: null });
  try {
    await callApi(
      apiClient(apiRoutes.releasePrintCounter, {
        param: { shopId },
        json: { branchId, deviceId: thisDeviceId() },
      }),
    );
  } catch {
    // The counter goes offline with the socket anyway.
  }
}

/** Takes the next waiting phone job of the branch, or null when none waits. */
export async function claimPrintJob(
  shopId: string,
  branchId: string,
  device: PrintCounterDevice,
): Promise<PrintJob | null> {
  const answer = await callApi(apiClient(apiRoutes.claimPrintJob, { param: { shopId }, json: { branchId, device } }));
  return answer?.job ?? null;
}

/** Reports a claimed job printed, or failed with a text of at most 300 characters. */
export async function finishPrintJob(
  shopId: string,
  jobId: string,
  result: { ok: true } | { ok: false; error: string },
): Promise<void> {
  await callApi(apiClient(apiRoutes.finishPrintJob, { param: { shopId, jobId }, json: result }));
}

/** The branch this computer serves among the open ones: the chosen one, else the only one. */
export function queueBranchOf(branches: readonly Branch[], queueBranchId: string | undefined): Branch | null {
  const open = branches.filter((b) => !b.closed);
  return open.find((b) => b.id === queueBranchId) ?? (open.length === 1 ? open[0]! : null);
}

/** The branch whose phone labels this computer prints, or null. */
export function useQueueBranch(): Branch | null {
  const { branches } = useReadyShop();
  const { queueBranchId } = usePrintSettings();
  return queueBranchOf(branches, queueBranchId);
}
