/**
 * The writes of a repair ticket. Every write that answers the ticket stores
 * the answer as the cached ticket and refreshes the lists, the summary and
 * the customer (`storeRepairAnswer`); the writes that move money or open a
 * ticket go through the keyed-write protocol, which owns their keys.
 */
import { useQueryClient } from '@tanstack/react-query';
import { apiClient, callApi, isApiError, useKeyedWrite, useWriteMutation } from '../../shell';
import {
  NEW_TICKET_FAMILIES,
  REPAIR_WRITE_FAMILIES,
  TICKET_FAMILIES,
  refreshFamilies,
  repairKeys,
  storeRepairAnswer,
} from '../../shell/records';
import {
  apiRoutes,
  type DeliverInput,
  type Repair,
  type RepairCreateInput,
  type RepairEditInput,
  type RepairPartInput,
  type StatusChangeInput,
  type PaymentMethod,
  type Passcode,
} from '../../domain';

/** Refusals that say the ticket on screen is no longer the stored one. */
const STALE_TICKET_CODES: ReadonlySet<string> = new Set(['repair_changed', 'repair_closed']);

/**
 * What every write of one ticket does with its outcome: the answered ticket
 * is stored; a refusal because someone else changed or delivered the ticket
 * loads it again, so the screen shows the status and buttons that the
 * clerk's next press is checked against.
 */
function useTicketOutcome(shopId: string, repairId: string) {
  const queryClient = useQueryClient();
  return {
    onSuccess: (answer: { repair: Repair }) => storeRepairAnswer(queryClient, shopId, answer.repair),
    onError: (error: unknown) => {
      if (!isApiError(error) || !STALE_TICKET_CODES.has(error.code)) return;
      void queryClient.invalidateQueries({ queryKey: repairKeys.detail(shopId, repairId) });
      void refreshFamilies(queryClient, REPAIR_WRITE_FAMILIES);
    },
  };
}

/** An unkeyed write of one ticket whose answer is {repair}. */
function useRepairWrite<V, A extends { repair: Repair }>(
  shopId: string,
  repairId: string,
  send: (variables: V) => Promise<A>,
) {
  return useWriteMutation({
    mutationFn: send,
    ...useTicketOutcome(shopId, repairId),
    meta: { mayChange: TICKET_FAMILIES },
  });
}

/** What a screen may learn from a keyed ticket write: whether the ticket it shows already holds the write. */
export interface TicketWriteOptions<Body> {
  shows?(body: Body): boolean;
  onBooked?(): void;
}

/** Moves a ticket to another status; the answer's event id lets the clerk undo it. */
export function useChangeStatus(shopId: string, repairId: string) {
  return useKeyedWrite('changeRepairStatus', {
    request: (input: StatusChangeInput) => ({ param: { shopId, repairId }, json: input }),
    ...useTicketOutcome(shopId, repairId),
  });
}

/** Puts the ticket back to the status it had before the change that made `eventId`. */
export function useUndoStatus(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, (eventId: string) =>
    callApi(apiClient(apiRoutes.undoRepairStatus, { param: { shopId, repairId }, json: { eventId } })),
  );
}

/** Adds a part line. */
export function useAddPart(shopId: string, repairId: string) {
  return useKeyedWrite('addRepairPart', {
    request: (input: RepairPartInput) => ({ param: { shopId, repairId }, json: input }),
    ...useTicketOutcome(shopId, repairId),
  });
}

export function useRemovePart(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, (partId: string) =>
    callApi(apiClient(apiRoutes.removeRepairPart, { param: { shopId, repairId, partId } })),
  );
}

/** A payment taken before delivery; the API books it as money in. */
export function useTakeRepairPayment(shopId: string, repairId: string) {
  return useKeyedWrite('addRepairPayment', {
    request: (input: { amount: number; method: PaymentMethod }) => ({ param: { shopId, repairId }, json: input }),
    ...useTicketOutcome(shopId, repairId),
  });
}

/** Hands the device back with its final price, warranty and settlement. */
export function useDeliverRepair(shopId: string, repairId: string, options: TicketWriteOptions<DeliverInput> = {}) {
  return useKeyedWrite('deliverRepair', {
    request: (input: DeliverInput) => ({ param: { shopId, repairId }, json: input }),
    ...useTicketOutcome(shopId, repairId),
    ...options,
  });
}

export function useUpdateRepair(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, (input: RepairEditInput) =>
    callApi(apiClient(apiRoutes.editRepair, { param: { shopId, repairId }, json: input })),
  );
}

/** A new tracking code: the old link stops working at once. */
export function useRenewTrackCode(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, () =>
    callApi(apiClient(apiRoutes.renewTrackCode, { param: { shopId, repairId } })),
  );
}

/**
 * Opens a ticket; a new customer's device also changes the contact lists.
 * The intake keeps one key for all its attempts, so a retry after a lost
 * answer gets the ticket that the first attempt opened.
 */
export function useCreateRepair(shopId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite('createRepair', {
    request: (input: RepairCreateInput) => ({ param: { shopId }, json: input }),
    onSuccess: () => refreshFamilies(queryClient, NEW_TICKET_FAMILIES),
  });
}

/**
 * The device's screen lock, fetched only when a clerk asks to see it. Not a
 * query: the value must live only in the asking card's state, never in the
 * shared cache or a mutation cache that outlives the card.
 */
export function fetchPasscode(shopId: string, repairId: string): Promise<Passcode> {
  return callApi(apiClient(apiRoutes.getRepairPasscode, { param: { shopId, repairId } }));
}
