import type { Store } from '../store/store.ts';

/** Records what platform staff and users did to shops and accounts. */
export function audit(
  store: Store,
  kind: string,
  event: {
    actorId: string | null;
    targetUserId?: string | null;
    shopId?: string | null;
    changes: Record<string, unknown>;
  },
) {
  store.state.audit.push({
    id: store.newId(),
    kind,
    changes: event.changes,
    actorId: event.actorId,
    targetUserId: event.targetUserId ?? null,
    shopId: event.shopId ?? null,
    at: store.nowIso(),
  });
}
