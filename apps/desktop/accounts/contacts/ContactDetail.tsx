import { Link, useNavigate } from 'react-router';
import { appTexts, balanceText, contactTexts, formatPhone, ledgerTexts } from '../../domain';
import { Button, Card, ShownRecord, useReadyShop, useWriteGuard } from '../../shell';
import { MaskedNationalId, useContact } from '../../shell/records';
import { AccountPaymentButton } from '../ledger/AccountPayment';
import { accountMarks } from '../texts';
import { balanceClass } from './ContactList';
import { ContactTabs } from './ContactTabs';

/** One contact: who, the balance with its payment, and the tabs of its history. */
export function ContactDetail({ id }: { id: string }) {
  const shop = useReadyShop();
  const contact = useContact(shop.shopId, id);
  return (
    <ShownRecord query={contact} identity={id}>
      {(answer) => <ContactPage id={id} answer={answer} />}
    </ShownRecord>
  );
}

function ContactPage({ id, answer }: { id: string; answer: NonNullable<ReturnType<typeof useContact>['data']> }) {
  const shop = useReadyShop();
  const navigate = useNavigate();
  const guard = useWriteGuard();
  const { contact: person, balance } = answer;

  return (
    <div className="acc-detail">
      <header className="acc-detail-head">
        <div className="acc-detail-who">
          <h2 className="acc-detail-name">{person.name}</h2>
          {person.phone ? <span className="muted">{formatPhone(person.phone)}</span> : null}
        </div>
        <div className="acc-actions ui-row-wrap">
          <Button
            kind="second"
            {...guard}
            onClick={() => void navigate(`/repairs/new?contactId=${encodeURIComponent(id)}`)}
          >
            {contactTexts.openRepair}
          </Button>
          <Link className="ui-btn ui-btn-second" to={`/contacts/${id}/edit`}>
            {contactTexts.edit}
          </Link>
          <Link className="ui-icon-btn" to="/contacts" aria-label={appTexts.common.close} title={appTexts.common.close}>
            {accountMarks.close}
          </Link>
        </div>
      </header>

      {person.email || person.nationalIdTail ? (
        <Card>
          {person.email ? (
            <div className="acc-fact">
              <span className="ui-field-caption">{contactTexts.email}</span>
              <span>{person.email}</span>
            </div>
          ) : null}
          {person.nationalIdTail ? (
            <MaskedNationalId shopId={shop.shopId} contactId={id} tail={person.nationalIdTail} />
          ) : null}
        </Card>
      ) : null}

      <Card className="acc-balance-card">
        <div className="acc-balance">
          <span className="ui-field-caption">{ledgerTexts.balance}</span>
          <strong className={balanceClass(balance)} data-testid="balance">
            {balanceText(balance, ledgerTexts.noDebt)}
          </strong>
        </div>
        <AccountPaymentButton contactId={id} balance={balance} />
      </Card>

      <ContactTabs shopId={shop.shopId} contact={answer} />
    </div>
  );
}
