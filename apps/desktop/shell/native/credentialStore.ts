import { invoke } from './bridge';

// The credential store's commands, where the sign-in keeps its session in the desktop host.

export function secureGet(key: string): Promise<string | null> {
  return invoke<string | null>('secure_get', { key });
}

export function secureSet(key: string, value: string): Promise<void> {
  return invoke<null>('secure_set', { key, value }).then(() => undefined);
}

export function secureDelete(key: string): Promise<void> {
  return invoke<null>('secure_delete', { key }).then(() => undefined);
}
