import { useId, useRef, useState, type KeyboardEvent } from 'react';
import {
  contactTexts,
  deviceCategoryLabels,
  formatDay,
  formatMoney,
  ledgerTexts,
  lookup,
  type ContactAnswer,
  type ContactDeal,
} from '../../domain';
import { Badge } from '../../shell';
import { ContactLedger } from '../ledger/ContactLedger';
import { accountMarks } from '../texts';
import { ContactRepairs } from './ContactRepairs';

type Tab = 'ledger' | 'repairs' | 'purchases' | 'sales' | 'devices';

/** The contact's history in tabs: the account ledger first, then tickets, purchases, sales and devices. */
export function ContactTabs({ shopId, contact }: { shopId: string; contact: ContactAnswer }) {
  const [tab, setTab] = useState<Tab>('ledger');
  const baseId = useId();
  const tabList = useRef<HTMLDivElement>(null);
  const tabs: Array<[Tab, string]> = [
    ['ledger', ledgerTexts.title],
    ['repairs', contactTexts.repairs],
    ['purchases', contactTexts.purchases],
    ['sales', contactTexts.sales],
  ];
  if (contact.items.length > 0) tabs.push(['devices', contactTexts.devices]);
  const current = tabs.some(([key]) => key === tab) ? tab : 'ledger';

  // Arrow keys move between the tabs, as in every tab row.
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== 'ArrowRight' && event.key !== 'ArrowLeft') return;
    event.preventDefault();
    const index = tabs.findIndex(([key]) => key === current);
    const next = tabs[(index + (event.key === 'ArrowRight' ? 1 : tabs.length - 1)) % tabs.length]![0];
    setTab(next);
    tabList.current?.querySelector<HTMLButtonElement>(`#${CSS.escape(`${baseId}-${next}`)}`)?.focus();
  };

  return (
    <div className="acc-tabs">
      <div role="tablist" className="acc-tab-row" ref={tabList}>
        {tabs.map(([key, label]) => (
          <button
            key={key}
            id={`${baseId}-${key}`}
            type="button"
            role="tab"
            aria-selected={key === current}
            aria-controls={`${baseId}-panel`}
            tabIndex={key === current ? 0 : -1}
            className="acc-tab"
            onClick={() => setTab(key)}
            onKeyDown={onKeyDown}
          >
            {label}
          </button>
        ))}
      </div>
      <div role="tabpanel" id={`${baseId}-panel`} aria-labelledby={`${baseId}-${current}`} className="acc-tab-panel">
        {current === 'ledger' ? <ContactLedger contactId={contact.contact.id} /> : null}
        {current === 'repairs' ? <ContactRepairs shopId={shopId} contactId={contact.contact.id} /> : null}
        {current === 'purchases' ? <ContactDeals list={contact.purchases} empty={contactTexts.noPurchases} /> : null}
        {current === 'sales' ? <ContactDeals list={contact.sales} empty={contactTexts.noSales} /> : null}
        {current === 'devices' ? <ContactDevices items={contact.items} /> : null}
      </div>
    </div>
  );
}

/** Purchases from or sales to the contact; a voided one is struck through. */
export function ContactDeals({ list, empty }: { list: readonly ContactDeal[]; empty: string }) {
  if (list.length === 0) return <p className="muted">{empty}</p>;
  return (
    <ul className="ui-plain-list">
      {list.map((deal) => (
        <li key={deal.id} className="acc-simple-row">
          <span className={deal.voidedAt ? 'acc-struck' : undefined}>{deal.device}</span>
          <span className={deal.voidedAt ? 'acc-amount acc-struck' : 'acc-amount'}>{formatMoney(deal.price)}</span>
          <span className="muted acc-simple-foot">
            {deal.voidedAt ? `${formatDay(deal.createdAt)} · ${contactTexts.voided}` : formatDay(deal.createdAt)}
          </span>
        </li>
      ))}
    </ul>
  );
}

function ContactDevices({ items }: { items: ContactAnswer['items'] }) {
  return (
    <ul className="ui-plain-list">
      {items.map((item) => (
        <li key={item.id} className="acc-simple-row">
          <strong>{item.device}</strong>
          {item.warranty ? <Badge tone="green" label={accountMarks.warranty(formatDay(item.warranty.until))} /> : null}
          <span className="muted acc-simple-foot">
            {[
              lookup(deviceCategoryLabels, item.category) ?? item.category,
              ...item.identifiers.map(
                (identifier) =>
                  `${accountMarks.identifierKind[identifier.kind] ?? identifier.kind} ${identifier.value}`,
              ),
            ].join(' · ')}
          </span>
        </li>
      ))}
    </ul>
  );
}
