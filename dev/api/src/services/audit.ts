import type { Store } from '../store/store.ts';
import type { ShopScope } from './access.ts';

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

/**
 * Every read of a shop's personal data (a national id, a device passcode, the
 * export) by a platform administrator looking into the shop is written to the
 * audit log, as a look into the shop that names what was read. The shop's own
 * members read theirs without a trace.
 */
export function notePersonalRead(scope: ShopScope, read: Record<string, string>) {
  if (!scope.platformView) return;
  audit(scope.store, 'shop.admin_view', { actorId: scope.user.id, shopId: scope.shop.id, changes: read });
  // A read that writes: reads run outside the write transaction, so the file copy is told here.
  scope.store.changed();
}
