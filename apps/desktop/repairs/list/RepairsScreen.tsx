import { useLayoutEffect, useRef, type RefObject } from 'react';
import { useNavigate, useParams } from 'react-router';
import { repairTexts as t } from '../../domain';
import { Button, EmptyView, useBlocked } from '../../shell';
import { RepairDetail } from '../detail/RepairDetail';
import { EditRepairScreen } from '../wizard/EditRepairWizard';
import { NewRepairWizard } from '../wizard/NewRepairWizard';
import { useNewShortcut } from '../shortcuts';
import { RepairList } from './RepairList';
import '../repairs.css';

/**
 * `/repairs/:id?/:mode?`: the list beside the chosen ticket, or the intake
 * (`new`) or edit (`:id/edit`) wizard on the whole screen.
 */
export default function RepairsScreen() {
  const { id, mode } = useParams();
  const navigate = useNavigate();
  const block = useBlocked();
  // Inside the intake itself Ctrl+N changes nothing; from an edit it asks first when there are unsaved changes.
  useNewShortcut(() => id !== 'new' && void navigate('/repairs/new'), block.blocked);
  const list = useRef<HTMLElement>(null);
  useFocusBackToList(list, id === 'new' || mode ? undefined : id);

  if (id === 'new') return <NewRepairWizard />;
  if (id && mode === 'edit') return <EditRepairScreen key={id} id={id} />;

  return (
    <div className="rp-screen">
      <header className="rp-screen-head">
        <h1 className="page-title">{t.title}</h1>
        <Button
          disabled={block.blocked}
          title={block.blocked ? block.message : 'Ctrl/⌘ + N'}
          onClick={() => void navigate('/repairs/new')}
        >
          {`+ ${t.newRepair}`}
        </Button>
      </header>
      <div className="rp-split">
        <RepairList ref={list} />
        <div className="rp-pane">{id ? <RepairDetail key={id} id={id} /> : <EmptyView body={t.pick} />}</div>
      </div>
    </div>
  );
}

/**
 * A closed ticket's pane takes the focused close button with it, and the
 * focus would fall to the page. It goes back to the ticket's row when the
 * list still shows it, else to the list's search box, so the clerk goes on
 * from the list by keyboard or scanner. A focus that is somewhere already is
 * left alone.
 */
function useFocusBackToList(list: RefObject<HTMLElement | null>, ticket: string | undefined) {
  const shown = useRef(ticket);
  useLayoutEffect(() => {
    const closed = shown.current;
    shown.current = ticket;
    if (closed === undefined || ticket !== undefined || !list.current) return;
    const focused = document.activeElement;
    if (focused !== null && focused !== document.body) return;
    const row = Array.from(list.current.querySelectorAll<HTMLAnchorElement>('a[href]')).find((link) =>
      link.getAttribute('href')!.endsWith(`/repairs/${closed}`),
    );
    (row ?? list.current.querySelector<HTMLInputElement>('input[type="search"]'))?.focus();
  }, [list, ticket]);
}

export { RepairsScreen };
