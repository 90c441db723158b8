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
        <RepairList />
        <div className="rp-pane">{id ? <RepairDetail key={id} id={id} /> : <EmptyView body={t.pick} />}</div>
      </div>
    </div>
  );
}

export { RepairsScreen };
