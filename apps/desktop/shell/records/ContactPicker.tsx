import { useQueryClient } from '@tanstack/react-query';
import { useState, type KeyboardEvent } from 'react';
import {
  capitalizeWords,
  contactListQuerySchema,
  formatPhone,
  lineTextError,
  newRepairTexts as t,
  searchLimit,
  type ContactListItem,
} from '../../domain';
import { isApiError } from '../api/apiError';
import { errorText } from '../api/errorText';
import { useWriteGuard } from '../shop/ActiveShopProvider';
import { Button, FormError, TextField } from '../ui';
import { contactQuery, useContacts, useCreateContact } from './contacts';
import { ScanSearch, useScanSearch } from './ScanSearch';
import './records.css';

/** The contact chosen in a picker. */
export interface PickedContact {
  id: string;
  name: string;
  phone: string | null;
  /** Tickets the contact already has, when known. */
  repairCount?: number | null;
}

export interface ContactPickerProps {
  shopId: string;
  value: PickedContact | null;
  onChange(contact: PickedContact | null): void;
  /**
   * Whether the search takes the focus when the picker opens; false where
   * another box of the page is the one a scanner types into. Once the clerk
   * works in the picker its search always takes the focus.
   */
  focusOnOpen?: boolean;
}

const hasDigit = (text: string) => /[0-9]/.test(text);

/**
 * The customer or seller of a wizard: search by name or phone, pick a row,
 * or create the contact in place. A phone that already belongs to a contact
 * picks that contact.
 */
export function ContactPicker({ shopId, value, onChange, focusOnOpen = true }: ContactPickerProps) {
  const [mode, setMode] = useState<'search' | 'new'>('search');
  const [used, setUsed] = useState(false);
  const [search, setSearch] = useState('');
  const [draft, setDraft] = useState({ name: '', phone: '', email: '' });

  if (value) {
    const visits = value.repairCount === undefined || value.repairCount === null ? null : t.visits(value.repairCount);
    const sub = [value.phone ? formatPhone(value.phone) : null, visits].filter(Boolean).join(' · ');
    return (
      <div className="rec-picked">
        <div className="rec-picked-text">
          <strong>{value.name}</strong>
          {sub ? <span className="muted">{sub}</span> : null}
        </div>
        <Button
          kind="second"
          onClick={() => {
            setUsed(true);
            onChange(null);
          }}
        >
          {t.change}
        </Button>
      </div>
    );
  }

  if (mode === 'new') {
    return (
      <NewContactForm
        shopId={shopId}
        draft={draft}
        onDraft={setDraft}
        onCancel={() => {
          setUsed(true);
          setMode('search');
        }}
        onPicked={(contact) => {
          setMode('search');
          onChange(contact);
        }}
      />
    );
  }

  return (
    <ContactSearch
      shopId={shopId}
      autoFocus={focusOnOpen || used}
      search={search}
      onSearch={setSearch}
      onPick={onChange}
      onNew={() => {
        const text = search.trim();
        setDraft(
          hasDigit(text) ? { name: '', phone: text, email: '' } : { name: capitalizeWords(text), phone: '', email: '' },
        );
        setMode('new');
      }}
    />
  );
}

function ContactSearch({
  shopId,
  autoFocus,
  search,
  onSearch,
  onPick,
  onNew,
}: {
  shopId: string;
  autoFocus: boolean;
  search: string;
  onSearch(text: string): void;
  onPick(contact: PickedContact): void;
  onNew(): void;
}) {
  // Enter is a scan: it searches at once instead of waiting for the pause.
  const scan = useScanSearch(search, searchLimit(contactListQuerySchema));
  const { text } = scan;
  const contacts = useContacts(shopId, scan.term);
  const guard = useWriteGuard();

  const rows: ContactListItem[] = contacts.data?.pages.flatMap((page) => page.contacts) ?? [];
  const fresh = contacts.isSuccess && !contacts.isPlaceholderData;

  const pick = (row: ContactListItem) =>
    onPick({ id: row.id, name: row.name, phone: row.phone, repairCount: row.repairCount });

  const newLabel = text !== '' && !hasDigit(text) ? t.newNamed(text) : t.newCustomer;

  return (
    <ScanSearch
      scan={scan}
      search={search}
      onSearch={onSearch}
      label={t.customerSearch}
      autoFocus={autoFocus}
      action={
        <Button kind="second" {...guard} onClick={onNew}>
          {newLabel}
        </Button>
      }
      query={contacts}
      rows={rows}
      fresh={fresh}
      pick={pick}
      none={t.noCustomers}
      row={(row) => (
        <>
          <strong>{row.name}</strong>
          {row.phone ? <span className="muted">{formatPhone(row.phone)}</span> : null}
        </>
      )}
    />
  );
}

function NewContactForm({
  shopId,
  draft,
  onDraft,
  onCancel,
  onPicked,
}: {
  shopId: string;
  draft: { name: string; phone: string; email: string };
  onDraft(draft: { name: string; phone: string; email: string }): void;
  onCancel(): void;
  onPicked(contact: PickedContact): void;
}) {
  const queryClient = useQueryClient();
  const create = useCreateContact(shopId);
  const [loadingExisting, setLoadingExisting] = useState(false);
  const [loadError, setLoadError] = useState<unknown>(null);
  // Set in the key press or click itself: the mutation's own pending state arrives a tick later.
  const [sending, setSending] = useState(false);
  const guard = useWriteGuard();
  const busy = sending || create.isPending || loadingExisting;
  // The contact form's rule: a name no label or list can show is never sent.
  const nameError = lineTextError(draft.name);
  const cannotSave = busy || draft.name.trim() === '' || nameError !== undefined || guard.disabled;

  const save = () => {
    if (cannotSave) return;
    setLoadError(null);
    setSending(true);
    create.mutate(
      { name: draft.name, phone: draft.phone, email: draft.email },
      {
        entry: draft,
        onSuccess: ({ contact }) =>
          onPicked({ id: contact.id, name: contact.name, phone: contact.phone, repairCount: 0 }),
        onError: async (error) => {
          const existing = existingContactId(error);
          if (!existing) return;
          // The phone belongs to a contact already: that contact is the one meant.
          setLoadingExisting(true);
          try {
            const answer = await queryClient.fetchQuery(contactQuery(shopId, existing));
            onPicked({
              id: answer.contact.id,
              name: answer.contact.name,
              phone: answer.contact.phone,
              repairCount: answer.repairs.length,
            });
          } catch (failure) {
            setLoadError(failure);
          } finally {
            setLoadingExisting(false);
          }
        },
        onSettled: () => setSending(false),
      },
    );
  };

  const onEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    save();
  };

  const requestError = create.isError && !existingContactId(create.error) ? errorText(create.error) : null;

  return (
    <div className="rec-form" role="group" aria-label={t.newCustomer}>
      <TextField
        label={t.name}
        required
        autoFocus
        autoComplete="off"
        value={draft.name}
        onChange={(name) => onDraft({ ...draft, name: capitalizeWords(name) })}
        onKeyDown={onEnter}
        error={nameError}
      />
      <TextField
        label={t.phone}
        type="tel"
        autoComplete="off"
        placeholder="05xx xxx xx xx"
        value={draft.phone}
        onChange={(phone) => onDraft({ ...draft, phone })}
        onKeyDown={onEnter}
      />
      <TextField
        label={t.email}
        type="email"
        autoComplete="off"
        value={draft.email}
        onChange={(email) => onDraft({ ...draft, email })}
        onKeyDown={onEnter}
      />
      <FormError>{requestError ?? (loadError ? errorText(loadError) : null)}</FormError>
      <div className="rec-actions">
        <Button kind="second" onClick={onCancel}>
          {t.cancel}
        </Button>
        <Button disabled={cannotSave} title={guard.title} onClick={save}>
          {t.saveCustomer}
        </Button>
      </div>
    </div>
  );
}

/** The existing contact's id that a `contact_exists` refusal names, if any. */
function existingContactId(error: unknown): string | null {
  if (!isApiError(error) || error.code !== 'contact_exists') return null;
  const details = error.details as { contactId?: unknown } | undefined;
  return typeof details?.contactId === 'string' && details.contactId !== '' ? details.contactId : null;
}
