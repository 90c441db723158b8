import { useEffect, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { faultLabel, formatDay, istanbulToday, newRepairTexts as t } from '../../domain';
import {
  BranchStepBar,
  ChoiceGroup,
  ShieldCheckIcon,
  SummaryPanel,
  UnsavedChangesGuard,
  WizardLayout,
  WizardPage,
  WizardStep,
  WizardSteps,
  branchStepSummary,
  errorText,
  showToast,
  useBlocked,
  useFocusAfterPick,
  useFormBranch,
  useEntry,
  useReadyShop,
  type StepState,
} from '../../shell';
import {
  ContactPicker,
  DevicePicker,
  devicePickCategory,
  devicePickLabel,
  newDevicePick,
  useContact,
  type DevicePick,
  type PickedContact,
} from '../../shell/records';
import { useCreateRepair } from '../api/repairWrites';
import {
  missingNote,
  newRepairForm,
  repairCreateBody,
  repairFormCheck,
  repairSummaryLines,
  type Covered,
  type RepairForm,
  type StepErrors,
} from './repairForm';
import { useSubmitShortcut } from '../shortcuts';
import { FaultsAndTermsSteps, pickFocusKey, stepsAfterPick } from './steps';

const EMPTY_FORM = JSON.stringify(newRepairForm());

/** The warranty of a known unit, while it still runs. */
function runningWarranty(pick: DevicePick) {
  if (pick.kind !== 'existing' || !pick.warranty) return null;
  return pick.warranty.until >= istanbulToday() ? pick.warranty : null;
}

/** "Yeni servis kaydı": customer, device, faults and terms, with a summary that opens the ticket. */
export function NewRepairWizard() {
  const shop = useReadyShop();
  const block = useBlocked();
  const branch = useFormBranch();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const askedContact = params.get('contactId');
  const create = useCreateRepair(shop.shopId);

  // The wizard's one state: what it shows, what the ticket is built from and, with its branch, the clerk's entry.
  const { entry: intake, member } = useEntry<{
    contact: PickedContact | null;
    pick: DevicePick;
    form: RepairForm;
    covered: Covered;
  }>(() => ({ contact: null, pick: newDevicePick(), form: newRepairForm(), covered: null }));
  const { contact, pick, form, covered } = intake;
  const [setContact, setPick, setForm, setCovered] = [
    member('contact'),
    member('pick'),
    member('form'),
    member('covered'),
  ];
  const [errors, setErrors] = useState<StepErrors>({});
  const [summaryError, setSummaryError] = useState<string | null>(null);
  const [applied, setApplied] = useState(false);
  const [createdId, setCreatedId] = useState<string | null>(null);

  // A contact named in the address is chosen once, when its answer arrives.
  const asked = useContact(shop.shopId, askedContact);
  useEffect(() => {
    if (applied || !asked.data) return;
    const c = asked.data.contact;
    member('contact')({ id: c.id, name: c.name, phone: c.phone, repairCount: asked.data.repairs.length });
    setApplied(true);
  }, [applied, asked.data, member]);

  // Leave only once the new ticket's id is known, so the unsaved-changes guard is already off.
  useEffect(() => {
    if (createdId) void navigate(`/repairs/${createdId}`, { replace: true });
  }, [createdId, navigate]);

  const category = devicePickCategory(pick);
  const warranty = runningWarranty(pick);
  const edit = (patch: Partial<RepairForm>) => {
    setForm((current) => ({ ...current, ...patch }));
    setErrors({});
  };
  const choosePick = (next: DevicePick) => {
    setPick(next);
    setCovered(null);
  };
  const chooseContact = (next: PickedContact | null) => {
    if (next?.id !== contact?.id) choosePick(newDevicePick());
    setContact(next);
  };

  const submit = () => {
    if (create.isPending || block.blocked) return;
    if (!contact) return setSummaryError(branch.branchId ? t.needCustomer : t.needBranchAndCustomer);
    if (!category) return setSummaryError(t.needModel);
    const check = repairFormCheck(category, form);
    setErrors(check.errors);
    if (check.blocks) return setSummaryError(null);
    if (!branch.branchId) return setSummaryError(t.branch);
    const body = repairCreateBody(branch.branchId, contact.id, pick, form, covered);
    if (!body) return setSummaryError(t.needModel);
    setSummaryError(null);
    create.mutate(body, {
      entry: { branchId: branch.branchId, intake },
      onSuccess: ({ repair }) => {
        // Read out by the notices' live region; the focus goes to the opened ticket's heading.
        showToast({ ok: true, title: t.title, body: `#${repair.ticketNo} · ${repair.device}` });
        setCreatedId(repair.id);
      },
    });
  };
  useSubmitShortcut(submit);

  const lines = [
    ...branchStepSummary(branch),
    ...repairSummaryLines({
      customer: contact?.name ?? null,
      device: category ? devicePickLabel(pick) : null,
      category,
      form,
    }),
  ];
  const error = summaryError ?? (create.error ? errorText(create.error) : null);
  const dirty =
    createdId === null && ((contact !== null && contact.id !== askedContact) || JSON.stringify(form) !== EMPTY_FORM);
  const stepOf = (id: string): StepState => lines.find((l) => l.id === id)?.state ?? 'todo';
  useFocusAfterPick(`${contact?.id ?? ''}|${pickFocusKey(pick)}`, stepsAfterPick(pick));

  return (
    <WizardPage title={t.title}>
      <UnsavedChangesGuard when={dirty} />
      {block.blocked ? <p className="rp-blocked">{block.message}</p> : null}
      <BranchStepBar branch={branch} />
      <WizardLayout>
        <WizardSteps>
          <WizardStep id="step-customer" n={1} title={t.customer} state={stepOf('step-customer')}>
            <ContactPicker shopId={shop.shopId} value={contact} onChange={chooseContact} />
          </WizardStep>
          <WizardStep id="step-device" n={2} title={t.device} state={stepOf('step-device')}>
            {contact ? (
              <DevicePicker shopId={shop.shopId} contactId={contact.id} value={pick} onChange={choosePick} />
            ) : (
              <p className="muted">{t.afterCustomer}</p>
            )}
          </WizardStep>
          <FaultsAndTermsSteps
            category={category}
            value={form}
            onChange={edit}
            errors={errors}
            lines={lines}
            beforeFaults={
              warranty ? (
                <div className="rp-covered">
                  <p>
                    <ShieldCheckIcon />{' '}
                    {t.covered(
                      warranty.ticketNo,
                      warranty.faults.map(faultLabel).join(', '),
                      formatDay(warranty.until),
                    )}
                  </p>
                  <ChoiceGroup<'yes' | 'no'>
                    options={[
                      { value: 'yes', label: t.coveredYes },
                      { value: 'no', label: t.coveredNo },
                    ]}
                    value={covered}
                    onChange={setCovered}
                  />
                </div>
              ) : null
            }
          />
        </WizardSteps>
        <SummaryPanel
          title={t.summary}
          lines={lines}
          extra={
            covered === 'yes' && warranty ? (
              <p className="rp-covered-short">
                <ShieldCheckIcon /> {t.coveredShort}
              </p>
            ) : null
          }
          note={missingNote(lines)}
          error={error}
          action={{
            label: t.submit,
            title: 'Ctrl/⌘ + Enter',
            disabled: block.blocked || create.isPending || !contact || !category,
            onClick: submit,
          }}
          secondary={{ label: t.cancel, onClick: () => void navigate('/repairs') }}
        />
      </WizardLayout>
    </WizardPage>
  );
}
