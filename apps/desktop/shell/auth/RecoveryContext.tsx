import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';

interface RecoveryValue {
  /** True while a password reset finishes: the signed-out screens stay up though a session exists. */
  recovering: boolean;
  setRecovering(recovering: boolean): void;
}

const RecoveryContext = createContext<RecoveryValue | null>(null);

/** Sits above the app gate, so the flag outlives the gate's changes of view. */
export function RecoveryProvider({ children }: { children: ReactNode }) {
  const [recovering, setRecovering] = useState(false);
  const value = useMemo(() => ({ recovering, setRecovering }), [recovering]);
  return <RecoveryContext.Provider value={value}>{children}</RecoveryContext.Provider>;
}

export function useRecovery(): RecoveryValue {
  const value = useContext(RecoveryContext);
  if (!value) throw new Error('useRecovery outside RecoveryProvider');
  return value;
}
