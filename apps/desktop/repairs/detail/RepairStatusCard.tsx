import { useState, type FormEvent, type KeyboardEvent, type ReactNode } from 'react';
import {
  appTexts,
  moneyBoundError,
  parseMoney,
  repairActionTexts as t,
  repairStatusLabels,
  type Repair,
  type RepairStatus,
  type SettableRepairStatus,
  type StatusChangeInput,
} from '../../domain';
import {
  Button,
  Card,
  CheckIcon,
  ConfirmDialog,
  Dialog,
  FormError,
  PauseIcon,
  TextField,
  UndoIcon,
  errorText,
  useBlocked,
} from '../../shell';
import { amountText } from '../../shell/records';
import { useChangeStatus, useUndoStatus } from '../api/repairWrites';
import { NotifyButtons } from '../print/NotifyButtons';
import {
  canDeliver as deliveryAllowed,
  isWaiting,
  nextRepairStatus,
  repairRoad,
  repairSideStatuses,
  roadLinkOn,
  roadNodeState,
  sideNodeState,
  type NodeState,
} from './statusFlow';

export interface RepairStatusFlowProps {
  status: RepairStatus;
  /** The ticket has been handed over. */
  delivered: boolean;
  /** The node whose form is open. */
  picking: RepairStatus | null;
  /** Without it every node is disabled. */
  onPick?: (status: RepairStatus) => void;
  canDeliver: boolean;
}

function FlowNode({
  status,
  state,
  mark,
  tone,
  picking,
  disabled,
  onPick,
}: {
  status: RepairStatus;
  state: NodeState;
  mark: ReactNode;
  tone: 'main' | 'finish' | 'wait' | 'danger';
  picking: boolean;
  disabled: boolean;
  onPick?: (status: RepairStatus) => void;
}) {
  const cls = ['rp-node', `rp-node-${state}`, `rp-tone-${tone}`, picking ? 'rp-node-picking' : '']
    .filter(Boolean)
    .join(' ');
  return (
    <button
      type="button"
      className={cls}
      disabled={disabled}
      aria-current={state === 'current' ? 'step' : undefined}
      aria-pressed={picking}
      onClick={() => onPick?.(status)}
    >
      <span className="rp-node-dot" aria-hidden="true">
        {mark}
      </span>
      <span className="rp-node-label">{repairStatusLabels[status]}</span>
    </button>
  );
}

/**
 * The status flow: the main road from intake to delivery, and a side row of
 * the waiting nodes and the unrepaired return. Each node is a button that
 * picks that status, except the current one.
 */
export function RepairStatusFlow({ status, delivered, picking, onPick, canDeliver }: RepairStatusFlowProps) {
  const off = (node: RepairStatus, state: NodeState) =>
    !onPick || state === 'current' || (node === 'delivered' && !canDeliver);
  return (
    <div className="rp-flow">
      <ol className="rp-road">
        {repairRoad.map((node, i) => {
          const state = roadNodeState(i, status, delivered);
          const checked = state === 'past' || (node === 'delivered' && state === 'current');
          const waitingLink = node === 'in_repair' && isWaiting(status);
          return (
            <li key={node} className="rp-road-step">
              {i > 0 ? (
                <span
                  className={[
                    'rp-link',
                    roadLinkOn(i, status, delivered) ? 'rp-link-on' : '',
                    waitingLink ? 'rp-link-wait' : '',
                  ]
                    .filter(Boolean)
                    .join(' ')}
                  aria-hidden="true"
                >
                  {waitingLink ? <PauseIcon /> : null}
                </span>
              ) : null}
              <FlowNode
                status={node}
                state={state}
                mark={checked ? <CheckIcon /> : i + 1}
                tone={node === 'delivered' ? 'finish' : 'main'}
                picking={picking === node}
                disabled={off(node, state)}
                {...(onPick ? { onPick } : {})}
              />
            </li>
          );
        })}
      </ol>
      <div className="rp-side">
        <span className="rp-side-title">{t.flowSide}</span>
        <div className="rp-side-nodes">
          {[...repairSideStatuses, 'returned_unrepaired' as const].map((node) => {
            const state = sideNodeState(node, status);
            const returned = node === 'returned_unrepaired';
            return (
              <FlowNode
                key={node}
                status={node}
                state={state}
                mark={returned ? <UndoIcon /> : <PauseIcon />}
                tone={returned ? 'danger' : 'wait'}
                picking={picking === node}
                disabled={off(node, state)}
                {...(onPick ? { onPick } : {})}
              />
            );
          })}
        </div>
      </div>
    </div>
  );
}

export interface StatusChangeFormProps {
  r: Repair;
  to: SettableRepairStatus;
  pending: boolean;
  error: string | null;
  onCancel(): void;
  onSubmit(input: StatusChangeInput): void;
}

/** The change to a picked status, with a note and, for an approval request, the quoted price. */
export function StatusChangeForm({ r, to, pending, error, onCancel, onSubmit }: StatusChangeFormProps) {
  const quoted = to === 'awaiting_approval';
  const [quote, setQuote] = useState(() =>
    r.estimate !== null && r.estimate !== undefined ? amountText(r.estimate) : '',
  );
  const [note, setNote] = useState('');
  const typedPrice = quoted ? parseMoney(quote) : null;
  // A quote above the money bound is named under its field, never sent.
  const quoteError = moneyBoundError(typedPrice);
  const price = quoteError ? null : typedPrice;
  const ready = !pending && (!quoted || price !== null);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    const trimmed = note.trim();
    onSubmit({ to, ...(trimmed !== '' ? { note: trimmed } : {}), ...(quoted && price !== null ? { price } : {}) });
  };
  const onKeyDown = (event: KeyboardEvent<HTMLFormElement>) => {
    if (event.key !== 'Escape' || pending) return;
    event.preventDefault();
    onCancel();
  };

  return (
    <form noValidate className="rp-change-form" onSubmit={submit} onKeyDown={onKeyDown}>
      <h4 className="rp-change-title">{t.moveTo(repairStatusLabels[to])}</h4>
      {quoted ? (
        <TextField
          label={t.quote}
          required
          autoFocus
          inputMode="decimal"
          autoComplete="off"
          value={quote}
          onChange={setQuote}
          error={quoteError}
        />
      ) : null}
      <TextField
        label={t.note}
        autoFocus={!quoted}
        maxLength={500}
        autoComplete="off"
        value={note}
        onChange={setNote}
      />
      <FormError>{error}</FormError>
      <div className="ui-row-wrap">
        <Button kind="second" disabled={pending} onClick={onCancel}>
          {t.voidBack}
        </Button>
        <Button type="submit" disabled={!ready}>
          {t.moveGo}
        </Button>
      </div>
    </form>
  );
}

export interface RepairStatusCardProps {
  shopId: string;
  r: Repair;
  shopName: string;
  pickupDays: number;
  onDeliver(): void;
}

/**
 * The ticket's status: the flow, the main step's buttons, the change form of
 * a picked node, the decline question and, after each change, a dialog that
 * offers the customer message and an undo.
 */
export function RepairStatusCard({ shopId, r, shopName, pickupDays, onDeliver }: RepairStatusCardProps) {
  const block = useBlocked();
  const change = useChangeStatus(shopId, r.id);
  const undo = useUndoStatus(shopId, r.id);
  const [picked, setPicked] = useState<RepairStatus | null>(null);
  const [declining, setDeclining] = useState(false);
  const [eventId, setEventId] = useState<string | null>(null);

  const delivered = Boolean(r.deliveredAt);
  const busy = change.isPending || undo.isPending || block.blocked;
  const canDeliver = deliveryAllowed(r.status, delivered);

  const send = (input: StatusChangeInput) => {
    if (change.isPending || undo.isPending || block.blocked) return;
    // The change is all the clerk's own: the status picked, and the note and price typed with it.
    change.mutate(input, {
      entry: input,
      onSuccess: (answer) => {
        setPicked(null);
        setDeclining(false);
        undo.reset();
        setEventId(answer.eventId);
      },
      onError: () => setDeclining(false),
    });
  };
  const startChange = (input: StatusChangeInput) => {
    change.reset();
    send(input);
  };
  const pick = (node: RepairStatus) => {
    if (node === 'delivered') {
      onDeliver();
      return;
    }
    change.reset();
    setPicked((current) => (current === node ? null : node));
  };
  const closeStage = () => {
    if (!undo.isPending) setEventId(null);
  };

  const step = nextRepairStatus(r.status);
  const changeError = change.error ? errorText(change.error) : null;

  return (
    <Card className="rp-status-card">
      <RepairStatusFlow
        status={r.status}
        delivered={delivered}
        picking={picked}
        canDeliver={canDeliver}
        {...(!delivered && !busy ? { onPick: pick } : {})}
      />
      {block.blocked ? <p className="muted">{block.message}</p> : null}
      {picked && picked !== 'delivered' ? (
        <StatusChangeForm
          key={picked}
          r={r}
          to={picked}
          pending={change.isPending}
          error={changeError}
          onCancel={() => setPicked(null)}
          onSubmit={send}
        />
      ) : null}
      {!delivered && picked === null && step ? (
        <div className="ui-row-wrap rp-main-buttons">
          {step.kind === 'change' ? (
            <Button disabled={busy} onClick={() => startChange({ to: step.to })}>
              {t.next[r.status as keyof typeof t.next]}
            </Button>
          ) : step.kind === 'form' ? (
            <Button
              disabled={busy}
              onClick={() => {
                change.reset();
                setPicked(step.to);
              }}
            >
              {t.next[r.status as keyof typeof t.next]}
            </Button>
          ) : step.kind === 'approval' ? (
            <>
              <Button
                kind="second"
                disabled={busy}
                onClick={() => {
                  change.reset();
                  setDeclining(true);
                }}
              >
                {t.decline}
              </Button>
              <Button disabled={busy} onClick={() => startChange({ to: 'in_repair' })}>
                {t.approve}
              </Button>
            </>
          ) : (
            <Button disabled={busy} onClick={onDeliver}>
              {t.next[r.status as keyof typeof t.next]}
            </Button>
          )}
        </div>
      ) : null}
      {!change.isPending && picked === null ? <FormError>{changeError}</FormError> : null}
      {delivered && r.status === 'returned_unrepaired' ? null : (
        <NotifyButtons r={r} shopName={shopName} pickupDays={pickupDays} disabled={change.isPending} />
      )}

      <ConfirmDialog
        open={declining}
        title={t.decline}
        body={t.declineConfirm}
        action={t.decline}
        cancel={t.voidBack}
        pending={change.isPending}
        onCancel={() => !change.isPending && setDeclining(false)}
        onConfirm={() => send({ to: 'returned_unrepaired' })}
      />

      <Dialog open={eventId !== null} onClose={closeStage} title={t.stageChanged}>
        <div className="rp-stage">
          <p>
            <strong>{repairStatusLabels[r.status]}</strong>
          </p>
          <NotifyButtons r={r} shopName={shopName} pickupDays={pickupDays} disabled={undo.isPending} />
          <p className="muted">{t.undoStageHint}</p>
          <FormError>{undo.error ? errorText(undo.error) : null}</FormError>
          <div className="ui-dialog-actions">
            <Button
              kind="second"
              disabled={undo.isPending}
              onClick={() => eventId && undo.mutate(eventId, { onSuccess: () => setEventId(null) })}
            >
              {t.undoStage}
            </Button>
            <Button disabled={undo.isPending} onClick={closeStage}>
              {appTexts.common.done}
            </Button>
          </div>
        </div>
      </Dialog>
    </Card>
  );
}
