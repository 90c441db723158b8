import { queryOptions, useQuery, useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type InvitationInput, type MemberUpdateInput } from '../../domain';
import { apiClient, callApi, useKeyedWrite, useWriteMutation } from '../../shell';
import { invitationKeys } from '../../shell/records';

// The team section's families; both are reset with every other shop key on a shop or branch switch.

/** The shop's members. */
export const teamKeys = {
  all: () => ['team'] as const,
  members: (shopId: string) => [...teamKeys.all(), shopId] as const,
};

export const teamQuery = (shopId: string) =>
  queryOptions({
    queryKey: teamKeys.members(shopId),
    queryFn: () => callApi(apiClient(apiRoutes.listMembers, { param: { shopId } })),
  });

export const invitationsQuery = (shopId: string) =>
  queryOptions({
    queryKey: invitationKeys.shop(shopId),
    queryFn: () => callApi(apiClient(apiRoutes.listInvitations, { param: { shopId } })),
  });

export function useTeam(shopId: string) {
  return useQuery(teamQuery(shopId));
}

export function useInvitations(shopId: string) {
  return useQuery(invitationsQuery(shopId));
}

/** Member writes answer with the whole team, which replaces the cached list. */
export function useUpdateMember(shopId: string, memberId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: (input: MemberUpdateInput) =>
      callApi(apiClient(apiRoutes.updateMember, { param: { shopId, memberId }, json: input })),
    onSuccess: (answer) => queryClient.setQueryData(teamKeys.members(shopId), answer),
  });
}

export function useRemoveMember(shopId: string, memberId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: () => callApi(apiClient(apiRoutes.removeMember, { param: { shopId, memberId } })),
    onSuccess: (answer) => queryClient.setQueryData(teamKeys.members(shopId), answer),
  });
}

/** Makes an invitation code. */
export function useCreateInvitation(shopId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite('createInvitation', {
    request: (input: InvitationInput) => ({ param: { shopId }, json: input }),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: invitationKeys.shop(shopId) }),
  });
}

export function useCancelInvitation(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: (invitationId: string) =>
      callApi(apiClient(apiRoutes.deleteInvitation, { param: { shopId, invitationId } })),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: invitationKeys.shop(shopId) }),
  });
}
