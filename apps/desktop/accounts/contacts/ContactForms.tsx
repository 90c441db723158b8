import { useState, type FormEvent } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import {
  capitalizeWords,
  contactTexts,
  formatPhone,
  lineTextError,
  type ContactAnswer,
  type ContactUpdateInput,
} from '../../domain';
import {
  Button,
  ConfirmDialog,
  errorText,
  FormError,
  ShownRecord,
  TextField,
  UnsavedChangesGuard,
  useBlocked,
  useLeaveAfterSave,
  useReadyShop,
} from '../../shell';
import { MaskedNationalId, useContact, useCreateContact } from '../../shell/records';
import { nationalIdInvalid } from './contactRules';
import { contactExistsId, useDeleteContact, useUpdateContact } from './queries';

const NATIONAL_ID_MAX = 14;

/** "Yeni kişi": name, phone, e-mail and national id; a phone that is already someone's opens that contact. */
export function NewContactForm() {
  const shop = useReadyShop();
  const { blocked, message } = useBlocked();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const startName = params.get('name') ?? '';
  const startPhone = params.get('phone') ?? '';
  // The form's one state: what it shows, the body it sends and the clerk's entry of the write.
  const [entry, setEntry] = useState(() => ({ name: startName, phone: startPhone, email: '', nationalId: '' }));
  const { name, phone, email, nationalId } = entry;
  const set = (patch: Partial<typeof entry>) => setEntry((current) => ({ ...current, ...patch }));
  const create = useCreateContact(shop.shopId);
  const { leaving, leave } = useLeaveAfterSave();

  const idInvalid = nationalIdInvalid(nationalId);
  const nameError = lineTextError(name);
  const canSave = name.trim() !== '' && !nameError && !idInvalid && !create.isPending && !blocked && !leaving;
  const changed = name !== startName || phone !== startPhone || email.trim() !== '' || nationalId.trim() !== '';

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!canSave) return;
    create.mutate(entry, {
      entry,
      onSuccess: (answer) => leave(`/contacts/${answer.contact.id}`),
      onError: (error) => {
        const existing = contactExistsId(error);
        if (existing) leave(`/contacts/${existing}`);
      },
    });
  };

  const failure = create.isError && !contactExistsId(create.error) ? errorText(create.error) : null;
  return (
    <form className="acc-form" onSubmit={submit} noValidate>
      <h2 className="acc-form-title">{contactTexts.newTitle}</h2>
      <TextField
        label={contactTexts.name}
        required
        autoFocus
        value={name}
        onChange={(text) => set({ name: capitalizeWords(text) })}
        error={nameError}
      />
      <TextField
        label={contactTexts.phone}
        type="tel"
        placeholder="05xx xxx xx xx"
        value={phone}
        onChange={(next) => set({ phone: next })}
      />
      <TextField label={contactTexts.email} type="email" value={email} onChange={(next) => set({ email: next })} />
      <TextField
        label={contactTexts.nationalId}
        inputMode="numeric"
        maxLength={NATIONAL_ID_MAX}
        value={nationalId}
        onChange={(next) => set({ nationalId: next })}
        error={idInvalid ? contactTexts.invalidNationalId : null}
      />
      <FormError>{blocked ? message : failure}</FormError>
      <div className="acc-actions ui-row-wrap">
        <Button kind="second" onClick={() => void navigate('/contacts')}>
          {contactTexts.cancel}
        </Button>
        <Button type="submit" disabled={!canSave}>
          {contactTexts.save}
        </Button>
      </div>
      <UnsavedChangesGuard when={changed && !leaving} />
    </form>
  );
}

/** "/contacts/:id/edit": the contact, then its form. */
export function EditContactScreen({ id }: { id: string }) {
  const shop = useReadyShop();
  const contact = useContact(shop.shopId, id);
  return (
    <ShownRecord query={contact} identity={id}>
      {(answer) => (
        <EditContactForm
          key={id}
          shopId={shop.shopId}
          canDelete={shop.role === 'owner' || shop.role === 'manager'}
          contact={answer}
        />
      )}
    </ShownRecord>
  );
}

/** "Kişiyi düzenle": blank phone and e-mail clear them; the stored national id is replaced, kept or removed. */
export function EditContactForm({
  shopId,
  canDelete,
  contact,
}: {
  shopId: string;
  canDelete: boolean;
  contact: ContactAnswer;
}) {
  const person = contact.contact;
  const id = person.id;
  const { blocked, message } = useBlocked();
  const navigate = useNavigate();
  const start = { name: person.name, phone: person.phone ? formatPhone(person.phone) : '', email: person.email ?? '' };
  const [name, setName] = useState(start.name);
  const [phone, setPhone] = useState(start.phone);
  const [email, setEmail] = useState(start.email);
  const [nationalId, setNationalId] = useState('');
  const [removeId, setRemoveId] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const update = useUpdateContact(shopId, id);
  const remove = useDeleteContact(shopId, id);
  const { leaving, leave } = useLeaveAfterSave();
  const stored = person.nationalIdTail;

  const idInvalid = !removeId && nationalIdInvalid(nationalId);
  const nameError = lineTextError(name);
  const canSave = name.trim() !== '' && !nameError && !idInvalid && !update.isPending && !blocked && !leaving;
  const changed =
    name !== start.name || phone !== start.phone || email !== start.email || nationalId !== '' || removeId;
  const taken = update.isError ? contactExistsId(update.error) : undefined;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!canSave) return;
    const input: ContactUpdateInput = { name, phone, email };
    if (removeId) input.nationalId = null;
    else if (nationalId.trim() !== '') input.nationalId = nationalId;
    remove.reset();
    update.mutate(input, { onSuccess: () => leave(`/contacts/${id}`) });
  };

  const failure = blocked
    ? message
    : remove.isError
      ? errorText(remove.error)
      : update.isError && !taken
        ? errorText(update.error)
        : null;

  return (
    <form className="acc-form" onSubmit={submit} noValidate>
      <h2 className="acc-form-title">{contactTexts.editTitle}</h2>
      <TextField label={contactTexts.name} required autoFocus value={name} onChange={setName} error={nameError} />
      <div className="acc-field-group">
        <TextField
          label={contactTexts.phone}
          type="tel"
          placeholder="05xx xxx xx xx"
          value={phone}
          onChange={setPhone}
          error={taken ? contactTexts.phoneTaken : null}
        />
        {taken ? (
          <button type="button" className="ui-link-btn" onClick={() => void navigate(`/contacts/${taken}`)}>
            {contactTexts.openOther}
          </button>
        ) : null}
        <span className="muted acc-hint">{contactTexts.phoneHint}</span>
      </div>
      <TextField label={contactTexts.email} type="email" value={email} onChange={setEmail} />
      {stored ? <MaskedNationalId shopId={shopId} contactId={id} tail={stored} /> : null}
      {removeId ? (
        <div className="acc-removed">
          <span>{contactTexts.nationalIdRemoved}</span>
          <button type="button" className="ui-link-btn" onClick={() => setRemoveId(false)}>
            {contactTexts.undo}
          </button>
        </div>
      ) : (
        <div className="acc-field-group">
          <TextField
            label={stored ? contactTexts.nationalIdNew : contactTexts.nationalId}
            inputMode="numeric"
            maxLength={NATIONAL_ID_MAX}
            value={nationalId}
            onChange={setNationalId}
            error={idInvalid ? contactTexts.invalidNationalId : null}
          />
          {stored ? (
            <button
              type="button"
              className="ui-link-btn"
              onClick={() => {
                setNationalId('');
                setRemoveId(true);
              }}
            >
              {contactTexts.nationalIdRemove}
            </button>
          ) : null}
        </div>
      )}
      <FormError>{failure}</FormError>
      <div className="acc-actions ui-row-wrap">
        {canDelete ? (
          <Button
            kind="second"
            className="ui-btn-danger acc-push-left"
            disabled={blocked}
            title={blocked ? message : undefined}
            onClick={() => {
              update.reset();
              remove.reset();
              setConfirming(true);
            }}
          >
            {contactTexts.delete}
          </Button>
        ) : null}
        <Button kind="second" onClick={() => void navigate(`/contacts/${id}`)}>
          {contactTexts.cancel}
        </Button>
        <Button type="submit" disabled={!canSave}>
          {contactTexts.save}
        </Button>
      </div>
      <ConfirmDialog
        open={confirming}
        title={contactTexts.delete}
        body={contactTexts.deleteConfirm(person.name)}
        action={contactTexts.delete}
        pending={remove.isPending}
        onCancel={() => {
          if (!remove.isPending) setConfirming(false);
        }}
        onConfirm={() =>
          remove.mutate(undefined, {
            onSuccess: () => leave('/contacts'),
            onError: () => setConfirming(false),
          })
        }
      />
      <UnsavedChangesGuard when={changed && !leaving} />
    </form>
  );
}
