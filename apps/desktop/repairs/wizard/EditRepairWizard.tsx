import { useEffect, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import {
  formatPhone,
  moneyBoundError,
  newRepairTexts as t,
  parseMoney,
  repairTexts as rt,
  type Repair,
} from '../../domain';
import {
  Button,
  ShownRecord,
  SummaryPanel,
  TextField,
  UnsavedChangesGuard,
  WizardLayout,
  WizardPage,
  WizardStep,
  WizardSteps,
  errorText,
  useBlocked,
  useFocusAfterPick,
  useReadyShop,
  type StepState,
} from '../../shell';
import {
  ContactPicker,
  DevicePicker,
  devicePickCategory,
  devicePickLabel,
  newDevicePick,
  useRepair,
  type DevicePick,
  type PickedContact,
} from '../../shell/records';
import { warrantyInput } from '../money/deliverForm';
import { useUpdateRepair } from '../api/repairWrites';
import {
  deliveryForm,
  deliveryFormErrors,
  missingNote,
  repairEditBody,
  repairFormCheck,
  repairSummaryLines,
  repairToForm,
  type HandoverForm,
  type RepairForm,
  type StepErrors,
} from './repairForm';
import { useSubmitShortcut } from '../shortcuts';
import { FaultsAndTermsSteps, pickFocusKey, stepsAfterPick } from './steps';

/** `/repairs/:id/edit`: loads the ticket, then its edit wizard. */
export function EditRepairScreen({ id }: { id: string }) {
  const shop = useReadyShop();
  const ticket = useRepair(shop.shopId, id);
  return (
    <ShownRecord query={ticket} identity={id}>
      {(answer) => <EditRepairWizard shopId={shop.shopId} r={answer.repair} />}
    </ShownRecord>
  );
}

interface Snapshot {
  form: RepairForm;
  contactId: string;
  device: DevicePick | null;
  handover: HandoverForm;
}

function Picked({ main, sub, children }: { main: ReactNode; sub?: ReactNode; children?: ReactNode }) {
  return (
    <div className="rec-picked">
      <div className="rec-picked-text">
        <strong>{main}</strong>
        {sub ? <span className="muted mono">{sub}</span> : null}
      </div>
      {children}
    </div>
  );
}

/** "#n düzenle": the ticket's intake again, and for a delivered ticket its final price and warranty. */
export function EditRepairWizard({ shopId, r }: { shopId: string; r: Repair }) {
  const block = useBlocked();
  const navigate = useNavigate();
  const update = useUpdateRepair(shopId, r.id);
  const [start] = useState<Snapshot>(() => ({
    form: repairToForm(r),
    contactId: r.contact.id,
    device: null,
    handover: deliveryForm(r),
  }));
  const [form, setForm] = useState(start.form);
  const [errors, setErrors] = useState<StepErrors>({});
  const [contact, setContact] = useState<PickedContact>({
    id: r.contact.id,
    name: r.contact.name,
    phone: r.contact.phone,
  });
  const [changingContact, setChangingContact] = useState(false);
  const [device, setDevice] = useState<DevicePick | null>(null);
  const [handover, setHandover] = useState(start.handover);
  const [handoverChecked, setHandoverChecked] = useState(false);
  const [summaryError, setSummaryError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);

  useEffect(() => {
    if (saved) void navigate(`/repairs/${r.id}`, { replace: true });
  }, [saved, navigate, r.id]);

  const category = device ? devicePickCategory(device) : r.category;
  const delivered = Boolean(r.deliveredAt);
  const handoverErrors = deliveryFormErrors(r, handover);
  const edit = (patch: Partial<RepairForm>) => {
    setForm((current) => ({ ...current, ...patch }));
    setErrors({});
  };

  const save = () => {
    if (update.isPending || block.blocked) return;
    const body = repairEditBody(r, { form, contactId: contact.id, device, handover });
    if (!body || !category) return setSummaryError(t.needModel);
    const check = repairFormCheck(category, form);
    setErrors(check.errors);
    setHandoverChecked(true);
    if (check.blocks || handoverErrors.final || handoverErrors.warranty) return setSummaryError(null);
    setSummaryError(null);
    update.mutate(body, { onSuccess: () => setSaved(true) });
  };
  useSubmitShortcut(save);

  const deviceText = device ? (category ? devicePickLabel(device) : null) : r.device;
  const lines = repairSummaryLines({ customer: contact.name, device: deviceText, category, form });
  const stepOf = (id: string): StepState => lines.find((l) => l.id === id)?.state ?? 'todo';
  const dirty = !saved && JSON.stringify({ form, contactId: contact.id, device, handover }) !== JSON.stringify(start);
  const error = summaryError ?? (update.error ? errorText(update.error) : null);
  const showHandoverErrors = handoverChecked || handover !== start.handover;
  useFocusAfterPick(
    `${contact.id}|${changingContact}|${device ? pickFocusKey(device) : 'kept'}`,
    device ? stepsAfterPick(device) : ['step-faults', 'step-terms'],
  );

  return (
    <WizardPage title={rt.editTitle(r.ticketNo)}>
      <UnsavedChangesGuard when={dirty} />
      {block.blocked ? <p className="rp-blocked">{block.message}</p> : null}
      <WizardLayout>
        <WizardSteps>
          <WizardStep id="step-customer" n={1} title={t.customer} state="done">
            {changingContact ? (
              <div className="rp-step-body">
                <ContactPicker
                  shopId={shopId}
                  value={null}
                  onChange={(picked) => {
                    if (!picked) return;
                    setContact(picked);
                    setChangingContact(false);
                  }}
                />
                <Button kind="ghost" onClick={() => setChangingContact(false)}>
                  {t.cancel}
                </Button>
              </div>
            ) : (
              <Picked main={contact.name} sub={contact.phone ? formatPhone(contact.phone) : null}>
                <Button kind="second" onClick={() => setChangingContact(true)}>
                  {t.change}
                </Button>
              </Picked>
            )}
          </WizardStep>
          <WizardStep id="step-device" n={2} title={t.device} state={stepOf('step-device')}>
            {device ? (
              <div className="rp-step-body">
                <DevicePicker shopId={shopId} contactId={contact.id} value={device} onChange={setDevice} />
                <Button kind="ghost" onClick={() => setDevice(null)}>
                  {rt.keepDevice}
                </Button>
              </div>
            ) : (
              <Picked main={r.device} sub={r.identifiers.map((i) => i.value).join(' · ') || null}>
                <Button kind="second" onClick={() => setDevice(newDevicePick())}>
                  {t.change}
                </Button>
              </Picked>
            )}
          </WizardStep>
          <FaultsAndTermsSteps
            category={category}
            value={form}
            onChange={edit}
            errors={errors}
            lines={lines}
            storedLock={r.hasPasscode}
          />
          {delivered ? (
            <WizardStep
              id="step-handover"
              n={5}
              title={rt.handover}
              state={handoverErrors.final || handoverErrors.warranty ? 'bad' : 'done'}
            >
              <div className="rp-step-body">
                <div className="ui-form-row">
                  <TextField
                    label={rt.finalPrice}
                    inputMode="decimal"
                    autoComplete="off"
                    value={handover.finalText}
                    error={
                      showHandoverErrors && handoverErrors.final
                        ? (moneyBoundError(parseMoney(handover.finalText)) ?? rt.invalidAmount)
                        : undefined
                    }
                    onChange={(finalText) => setHandover((h) => ({ ...h, finalText }))}
                  />
                  {r.status === 'delivered' ? (
                    <TextField
                      label={rt.warrantyDays}
                      inputMode="numeric"
                      maxLength={3}
                      autoComplete="off"
                      value={handover.warrantyText}
                      error={showHandoverErrors && handoverErrors.warranty ? rt.invalidWarranty : undefined}
                      onChange={(text) => setHandover((h) => ({ ...h, warrantyText: warrantyInput(text) }))}
                    />
                  ) : null}
                </div>
                <p className="muted">{rt.handoverHint}</p>
              </div>
            </WizardStep>
          ) : null}
        </WizardSteps>
        <SummaryPanel
          title={t.summary}
          lines={lines}
          note={missingNote(lines)}
          error={error}
          action={{
            label: rt.save,
            title: 'Ctrl/⌘ + Enter',
            disabled: block.blocked || update.isPending,
            onClick: save,
          }}
          secondary={{ label: t.cancel, onClick: () => void navigate(`/repairs/${r.id}`) }}
        />
      </WizardLayout>
    </WizardPage>
  );
}
