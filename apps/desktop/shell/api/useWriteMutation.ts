// The one place that builds mutations: every write of the program goes through `useWriteMutation`.
import { useMutation, type DefaultError, type UseMutationOptions, type UseMutationResult } from '@tanstack/react-query';
import { useCallback } from 'react';
import { useOnePress } from '../ui/onePress';

/**
 * `useMutation` for the program's writes: while one write of the hook is
 * under way, another `mutate` or `mutateAsync` does nothing (the latter's
 * promise never settles). A submit button or a key shortcut pressed twice
 * before the screen shows the first press therefore sends once, whatever
 * the form checks on its own.
 */
export function useWriteMutation<TData = unknown, TError = DefaultError, TVariables = void, TContext = unknown>(
  options: UseMutationOptions<TData, TError, TVariables, TContext>,
): UseMutationResult<TData, TError, TVariables, TContext> {
  const mutation = useMutation(options);
  const press = useOnePress();
  const { mutateAsync } = mutation;
  const guardedAsync = useCallback(
    (...call: Parameters<typeof mutateAsync>) => press(() => mutateAsync(...call)),
    [press, mutateAsync],
  ) as typeof mutateAsync;
  const guarded = useCallback(
    (...call: Parameters<typeof mutateAsync>) => {
      // A failure is the mutation's state (and the call's onError), as with useMutation's own `mutate`.
      guardedAsync(...call).catch(() => undefined);
    },
    [guardedAsync],
  ) as typeof mutation.mutate;
  return { ...mutation, mutate: guarded, mutateAsync: guardedAsync };
}
