import { useLocation, useNavigate, useParams } from 'react-router';
import { contactTexts } from '../../domain';
import { Button, EmptyView, useBlocked } from '../../shell';
import { accountMarks } from '../texts';
import { useNewShortcut } from '../useNewShortcut';
import { ContactDetail } from './ContactDetail';
import { EditContactScreen, NewContactForm } from './ContactForms';
import { ContactList } from './ContactList';
import '../accounts.css';

/**
 * "/contacts/:id?/:mode?": the searchable list beside the chosen contact's
 * detail, or the new and edit forms.
 */
export function ContactsScreen() {
  const { id, mode } = useParams();
  const navigate = useNavigate();
  const location = useLocation();
  const { blocked, message } = useBlocked();
  const isNew = id === 'new';
  const formOpen = isNew || (id !== undefined && mode === 'edit');
  useNewShortcut(() => void navigate('/contacts/new'), blocked || isNew);

  let pane;
  // A new search's offer starts the form afresh with its own name or phone.
  if (isNew) pane = <NewContactForm key={location.search} />;
  else if (id && mode === 'edit') pane = <EditContactScreen id={id} />;
  else if (id) pane = <ContactDetail key={id} id={id} />;
  else pane = <EmptyView body={contactTexts.pick} />;

  return (
    <div className="acc-screen">
      <header className="acc-head">
        <h1 className="page-title">{contactTexts.title}</h1>
        <Button
          disabled={blocked || isNew}
          title={blocked ? message : accountMarks.newShortcut}
          onClick={() => void navigate('/contacts/new')}
        >
          {accountMarks.add(contactTexts.add)}
        </Button>
      </header>
      <div className="acc-split">
        <ContactList formOpen={formOpen} openId={isNew ? undefined : id} />
        <section className="acc-pane">{pane}</section>
      </div>
    </div>
  );
}

export default ContactsScreen;
