import { useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type ContactUpdateInput } from '../../domain';
import { apiClient, callApi, isApiError, useWriteMutation } from '../../shell';
import { contactKeys, contactListKeys, repairListKeys } from '../../shell/records';

/** Saves a contact's edit; its lists, its card and the tickets that show its name are refreshed. */
export function useUpdateContact(shopId: string, contactId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: (input: ContactUpdateInput) =>
      callApi(apiClient(apiRoutes.updateContact, { param: { shopId, contactId }, json: input })),
    onSuccess: () =>
      Promise.all([
        queryClient.invalidateQueries({ queryKey: contactListKeys.lists(shopId) }),
        queryClient.invalidateQueries({ queryKey: contactKeys.detail(shopId, contactId) }),
        queryClient.invalidateQueries({ queryKey: repairListKeys.all() }),
      ]),
  });
}

/** Deletes a contact; its history stays with the API. The lists are refreshed. */
export function useDeleteContact(shopId: string, contactId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: () => callApi(apiClient(apiRoutes.deleteContact, { param: { shopId, contactId } })),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: contactListKeys.lists(shopId) }),
  });
}

/** The existing contact's id when a save failed because the phone is already someone else's. */
export function contactExistsId(error: unknown): string | undefined {
  if (!isApiError(error) || error.code !== 'contact_exists') return undefined;
  const details = error.details;
  if (typeof details !== 'object' || details === null) return undefined;
  const id = (details as { contactId?: unknown }).contactId;
  return typeof id === 'string' && id !== '' ? id : undefined;
}
