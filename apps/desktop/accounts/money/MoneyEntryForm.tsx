import { useEffect, useId, useMemo, useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router';
import {
  appTexts,
  collapseSpaces,
  istanbulToday,
  lineTextError,
  moneyCategoriesOf,
  moneyCategoryLabel,
  moneyTexts,
  multilineTextError,
  paymentMethodLabels,
  paymentMethods,
  repairActionTexts,
  type MoneyEntryKind,
  type PaymentMethod,
} from '../../domain';
import {
  BranchStepBar,
  Button,
  ChoiceGroup,
  Dialog,
  errorText,
  FormError,
  TextField,
  radioOption,
  useEntry,
  useFormBranch,
  useReadyShop,
} from '../../shell';
import { DateField } from '../../shell/calendar';
import { accountMarks } from '../texts';
import {
  amountInvalid,
  amountTooLarge,
  checkMoneyForm,
  existingOwnName,
  type CategoryPick,
  type MoneyFormState,
} from './moneyForm';
import { useCreateMoneyEntry, useMoneyCategories } from './queries';

const NOTE_MAX = 500;
const CATEGORY_NAME_MAX = 40;

export interface MoneyEntryFormProps {
  initialKind: MoneyEntryKind;
  onClose(): void;
  onSaved(kind: MoneyEntryKind): void;
}

/**
 * "Gelir / Gider": one income or expense. The contract's own check decides
 * when it may be saved; the form's keyed write books a retried save once.
 */
export function MoneyEntryForm({ initialKind, onClose, onSaved }: MoneyEntryFormProps) {
  const shop = useReadyShop();
  const navigate = useNavigate();
  const branch = useFormBranch();
  // The form's one state: what it shows and, with its branch, what its body is built from and the clerk's entry.
  const { entry: money, member } = useEntry<Omit<MoneyFormState, 'branchId'>>(() => ({
    kind: initialKind,
    amount: '',
    category: null,
    method: 'cash',
    day: istanbulToday(),
    note: '',
  }));
  const { kind, amount, category, method, day, note } = money;
  const [setKind, setAmount, setCategory] = [member('kind'), member('amount'), member('category')];
  const [setMethod, setDay, setNote] = [member('method'), member('day'), member('note')];
  // The new name's field stays open while its text names an own category (that chip is then chosen), so
  // a longer name that begins with an own one can still be typed.
  const [naming, setNaming] = useState(false);
  const [nameText, setNameText] = useState('');
  const [focusName, setFocusName] = useState(0);
  const own = useMoneyCategories(shop.shopId, kind);
  const ownNames = useMemo(() => own.data?.categories ?? [], [own.data]);
  const create = useCreateMoneyEntry(shop.shopId);
  const categoryCaption = useId();
  const nameField = useId();

  useEffect(() => {
    if (focusName > 0) document.getElementById(nameField)?.focus();
  }, [focusName, nameField]);

  const entered: MoneyFormState = { branchId: branch.branchId, ...money };
  const check = checkMoneyForm(entered);
  const sending = create.isPending;
  const touched = amount.trim() !== '' || category !== null;

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (!check.ok || sending) return;
    create.mutate(check.input, {
      entry: entered,
      onSuccess: (answer) => {
        onSaved(kind);
        onClose();
        void navigate(answer?.entry ? `/money/${answer.entry.id}` : '/money');
      },
    });
  };

  const pickNewName = (text: string) => {
    const existing = existingOwnName(text, ownNames);
    setNameText(text);
    setCategory(existing !== undefined ? { kind: 'own', name: existing } : { kind: 'new', text });
  };

  // One radio group over the kind's codes, the own names and "+ Yeni kategori".
  const chips: Array<{ key: string; label: string; pick: Exclude<CategoryPick, null> }> = [
    ...moneyCategoriesOf(kind).map((code) => ({
      key: `code:${code}`,
      label: moneyCategoryLabel(kind, code),
      pick: { kind: 'code' as const, code },
    })),
    ...ownNames.map((name) => ({ key: `own:${name}`, label: name, pick: { kind: 'own' as const, name } })),
    { key: 'new', label: accountMarks.add(moneyTexts.addCategory), pick: { kind: 'new' as const, text: '' } },
  ];
  const chosenKey =
    category === null
      ? null
      : category.kind === 'code'
        ? `code:${category.code}`
        : category.kind === 'own'
          ? `own:${category.name}`
          : 'new';
  /** A click on "+ Yeni kategori" takes the clerk into its name field; an arrow key only moves through the chips. */
  const choose = (pick: Exclude<CategoryPick, null>, byClick: boolean) => {
    setCategory(pick);
    setNaming(pick.kind === 'new');
    if (pick.kind !== 'new') return;
    setNameText('');
    if (byClick) setFocusName((n) => n + 1);
  };
  const chip = radioOption(
    chips.map((c) => c.key),
    chosenKey,
    (key) => choose(chips.find((c) => c.key === key)!.pick, false),
  );

  return (
    <Dialog open wide title={moneyTexts.newTitle} onClose={() => (sending ? undefined : onClose())}>
      <form className="acc-money-form" onSubmit={submit} noValidate>
        <BranchStepBar branch={branch} />
        <ChoiceGroup<MoneyEntryKind>
          label={moneyTexts.kind}
          options={[
            { value: 'expense', label: moneyTexts.expense },
            { value: 'income', label: moneyTexts.income },
          ]}
          value={kind}
          onChange={(next) => {
            if (next !== kind) {
              setCategory(null);
              setNaming(false);
            }
            setKind(next);
          }}
        />
        <TextField
          label={moneyTexts.amount}
          required
          autoFocus
          inputMode="decimal"
          autoComplete="off"
          placeholder="0"
          value={amount}
          onChange={setAmount}
          error={amountInvalid(amount) ? repairActionTexts.invalidAmount : (amountTooLarge(amount) ?? null)}
        />
        <div className="acc-chips-field">
          <span className="ui-field-caption ui-required" id={categoryCaption}>
            {moneyTexts.category}
          </span>
          <div className="acc-chips" role="radiogroup" aria-labelledby={categoryCaption}>
            {chips.map((c) => (
              <button
                key={c.key}
                type="button"
                className="acc-chip"
                {...chip(c.key)}
                onClick={() => choose(c.pick, true)}
              >
                {c.label}
              </button>
            ))}
          </div>
          {naming ? (
            <TextField
              id={nameField}
              label={moneyTexts.categoryName}
              maxLength={CATEGORY_NAME_MAX}
              value={nameText}
              onChange={pickNewName}
              error={lineTextError(collapseSpaces(nameText))}
            />
          ) : null}
        </div>
        <ChoiceGroup<PaymentMethod>
          label={moneyTexts.method}
          options={paymentMethods.map((m) => ({ value: m, label: paymentMethodLabels[m] }))}
          value={method}
          onChange={setMethod}
        />
        <DateField label={moneyTexts.day} value={day} onChange={setDay} past />
        <TextField
          label={moneyTexts.note}
          maxLength={NOTE_MAX}
          value={note}
          onChange={setNote}
          error={multilineTextError(note)}
        />
        <FormError>{create.isError ? errorText(create.error) : null}</FormError>
        <div className="acc-actions ui-row-wrap acc-form-foot">
          {!check.ok && touched && check.missingAmountOrCategory && !amountTooLarge(amount) ? (
            <span className="muted acc-push-left">{moneyTexts.required}</span>
          ) : null}
          <Button kind="second" disabled={sending} onClick={onClose}>
            {appTexts.common.cancel}
          </Button>
          <Button type="submit" disabled={!check.ok || sending}>
            {moneyTexts.save}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
