/**
 * The writes of a repair ticket. Every write that answers the ticket stores
 * the answer as the cached ticket and refreshes the lists, the summary and
 * the customer (`storeRepairAnswer`); the writes that move money or open a
 * ticket carry the idempotency key of the dialog or intake that made them.
 */
import { useQueryClient } from '@tanstack/react-query';
import { apiClient, callApi, isApiError, useWriteMutation } from '../../shell';
import {
  REPAIR_WRITE_FAMILIES,
  TICKET_FAMILIES,
  contactListKeys,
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
 * A write of one ticket whose answer is {repair}. A refusal because someone
 * else changed or delivered the ticket loads it again, so the screen shows
 * the status and buttons that the clerk's next press is checked against.
 */
function useRepairWrite<V, A extends { repair: Repair }>(
  shopId: string,
  repairId: string,
  send: (variables: V) => Promise<A>,
) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: send,
    onSuccess: (answer) => storeRepairAnswer(queryClient, shopId, answer.repair),
    onError: (error) => {
      if (!isApiError(error) || !STALE_TICKET_CODES.has(error.code)) return;
      void queryClient.invalidateQueries({ queryKey: repairKeys.detail(shopId, repairId) });
      void refreshFamilies(queryClient, REPAIR_WRITE_FAMILIES);
    },
    meta: { mayChange: TICKET_FAMILIES },
  });
}

/**
 * Moves a ticket to another status; the answer's event id lets the clerk
 * undo it. The key is the status picker's, the same for every attempt of
 * one change.
 */
export function useChangeStatus(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, ({ input, key }: { input: StatusChangeInput; key: string }) =>
    callApi(apiClient(apiRoutes.changeRepairStatus, { param: { shopId, repairId }, json: input, idempotencyKey: key })),
  );
}

/** Puts the ticket back to the status it had before the change that made `eventId`. */
export function useUndoStatus(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, (eventId: string) =>
    callApi(apiClient(apiRoutes.undoRepairStatus, { param: { shopId, repairId }, json: { eventId } })),
  );
}

/** Adds a part line; the key is the parts form's, the same for every attempt of one line. */
export function useAddPart(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, ({ input, key }: { input: RepairPartInput; key: string }) =>
    callApi(apiClient(apiRoutes.addRepairPart, { param: { shopId, repairId }, json: input, idempotencyKey: key })),
  );
}

export function useRemovePart(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, (partId: string) =>
    callApi(apiClient(apiRoutes.removeRepairPart, { param: { shopId, repairId, partId } })),
  );
}

/** A payment taken before delivery; the API books it as money in. */
export function useTakeRepairPayment(shopId: string, repairId: string) {
  return useRepairWrite(
    shopId,
    repairId,
    ({ input, key }: { input: { amount: number; method: PaymentMethod }; key: string }) =>
      callApi(apiClient(apiRoutes.addRepairPayment, { param: { shopId, repairId }, json: input, idempotencyKey: key })),
  );
}

/** Hands the device back with its final price, warranty and settlement. */
export function useDeliverRepair(shopId: string, repairId: string) {
  return useRepairWrite(shopId, repairId, ({ input, key }: { input: DeliverInput; key: string }) =>
    callApi(apiClient(apiRoutes.deliverRepair, { param: { shopId, repairId }, json: input, idempotencyKey: key })),
  );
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

/** What a new ticket changes: the ticket lists, the summary and the contacts, a new customer among them. */
const NEW_TICKET_FAMILIES = [...REPAIR_WRITE_FAMILIES, contactListKeys];

/**
 * Opens a ticket; a new customer's device also changes the contact lists.
 * The key is the intake's own, sent with every attempt, so a retry after a
 * lost answer gets the ticket that the first attempt opened.
 */
export function useCreateRepair(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: ({ input, key }: { input: RepairCreateInput; key: string }) =>
      callApi(apiClient(apiRoutes.createRepair, { param: { shopId }, json: input, idempotencyKey: key })),
    onSuccess: () => refreshFamilies(queryClient, NEW_TICKET_FAMILIES),
    meta: { mayChange: NEW_TICKET_FAMILIES },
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
