import { useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type Me, type ProfileInput } from '../../domain';
import { apiClient, callApi, meKeys, useAuth, useWriteMutation } from '../../shell';

/** Saves the profile; the cached user takes the answer's user and keeps the memberships. */
export function useUpdateMe() {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: (input: ProfileInput) => callApi(apiClient(apiRoutes.updateProfile, { json: input })),
    onSuccess: (answer) => {
      queryClient.setQueryData<Me>(meKeys.all(), (cached) => (cached ? { ...cached, user: answer.user } : cached));
    },
  });
}

/**
 * Closes the account at the API, then ends the sign-in; the app gate then
 * shows the signed-out screens and the query cache is cleared.
 */
export function useDeleteAccount() {
  const auth = useAuth();
  return useWriteMutation({
    mutationFn: async () => {
      await callApi(apiClient(apiRoutes.deleteAccount));
      await auth.signOut();
    },
  });
}
