import type { ShopScope } from './access.ts';
import { contactSummary, findContact } from './contacts.ts';
import { deviceText, runningWarranty } from './items.ts';
import { ledgerByContact } from './ledger.ts';
import { repairListRow } from './repairs.ts';

/**
 * A contact's page: the contact with its balance and everything it took part
 * in (sales, purchases, its units, its repair tickets). It reads records of
 * every kind, so it sits above the services that make them; the contacts
 * service itself stays below repairs and deals, which look contacts up.
 */
export function contactAnswer(scope: ShopScope, contactId: string) {
  const { store } = scope;
  const contact = findContact(scope, contactId);
  const ledger = ledgerByContact(store, scope.shop.id).get(contact.id) ?? [];
  const dealRow = (id: string, device: string, price: number, createdAt: string, voidedAt: string | null) => ({
    id,
    device,
    price,
    createdAt,
    voidedAt,
  });
  const lineText = (lines: { label: string }[]) => lines.map((l) => l.label).join(', ');
  const sales = store.state.sales
    .filter((s) => s.contactId === contact.id)
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((s) => dealRow(s.id, lineText(s.lines), s.total, s.createdAt, s.voidedAt));
  const purchases = store.state.purchases
    .filter((p) => p.contactId === contact.id)
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((p) => dealRow(p.id, lineText(p.lines), p.total, p.createdAt, p.voidedAt));
  const items = store.state.items
    .filter((i) => i.contactId === contact.id && i.ownership !== 'stock')
    .map((i) => ({
      id: i.id,
      device: deviceText(store, i),
      category: i.category,
      identifiers: i.identifiers.map((x) => ({ kind: x.kind, value: x.value })),
      warranty: runningWarranty(store, i),
    }));
  const repairs = store.state.repairs
    .filter((r) => r.contactId === contact.id)
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((r) => repairListRow(store, r));
  return { contact: contactSummary(contact), balance: ledger.at(-1)?.balance ?? 0, purchases, sales, items, repairs };
}
