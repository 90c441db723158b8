import { useState, type KeyboardEvent } from 'react';
import {
  deviceCategoryLabels,
  deviceModelSchema,
  formatDay,
  lookup,
  modelSearchQuerySchema,
  newRepairTexts as t,
  searchLimit,
  type ContactItem,
  type DeviceModel,
} from '../../domain';
import { errorText } from '../api/errorText';
import { useWriteGuard } from '../shop/ActiveShopProvider';
import { Badge, Button, Dialog, FormError, TextField } from '../ui';
import { ChipSelect } from './ChipSelect';
import { useContact } from './contacts';
import {
  devicePickLabel,
  knownDevicePick,
  newDevicePick,
  newModelPick,
  storageLabel,
  type DevicePick,
  type ExistingDevicePick,
  type NewDevicePick,
} from './devicePick';
import { IdentifierFields } from './IdentifierFields';
import { ModelFields, type ModelFieldsValue } from './ModelFields';
import { useCreateModel, useModels } from './models';
import { ScanSearch, useScanSearch } from './ScanSearch';
import './records.css';

function categoryLabel(category: string): string {
  return lookup(deviceCategoryLabels, category) ?? category;
}

export interface DevicePickerProps {
  shopId: string;
  /** The picked contact, whose earlier devices are offered first. */
  contactId: string | null;
  value: DevicePick;
  onChange(pick: DevicePick): void;
}

/** A known unit shown as a card: the contact's own units, and an existing pick made elsewhere. */
type UnitCard = Pick<ContactItem, 'id' | 'device' | 'category' | 'identifiers' | 'warranty'>;

function cardOf(pick: ExistingDevicePick): UnitCard {
  return { id: pick.itemId, device: pick.device, category: pick.category, identifiers: [], warranty: pick.warranty };
}

/**
 * The device of a wizard: one of the contact's earlier devices, or a new unit
 * of a catalogue model with its storage, colour and identifiers. A unit found
 * by a scanned identifier can replace the new one.
 */
export function DevicePicker({ shopId, contactId, value, onChange }: DevicePickerProps) {
  const contact = useContact(shopId, contactId);

  if (value.kind === 'new' && value.model) {
    return <NewDeviceFields shopId={shopId} value={value} model={value.model} onChange={onChange} />;
  }

  const units: UnitCard[] = [...(contact.data?.items ?? [])];
  if (value.kind === 'existing' && !units.some((unit) => unit.id === value.itemId)) units.unshift(cardOf(value));
  const pickedId = value.kind === 'existing' ? value.itemId : null;

  return (
    <div className="rec-picker">
      {contact.isError ? <FormError>{errorText(contact.error)}</FormError> : null}
      {units.length > 0 ? (
        <>
          <span className="ui-field-caption">{t.knownDevices}</span>
          <div className="rec-unit-cards">
            {units.map((unit) => (
              <button
                key={unit.id}
                type="button"
                className="rec-unit-card"
                aria-pressed={unit.id === pickedId}
                onClick={() =>
                  onChange(
                    unit.id === pickedId
                      ? newDevicePick()
                      : {
                          kind: 'existing',
                          itemId: unit.id,
                          device: unit.device,
                          category: unit.category,
                          warranty: unit.warranty,
                        },
                  )
                }
              >
                <strong>{unit.device}</strong>
                <span className="muted">{categoryLabel(unit.category)}</span>
                {unit.identifiers.map((id) => (
                  <span key={`${id.kind}:${id.value}`} className="mono rec-unit-id">
                    {id.kind === 'imei' ? 'IMEI' : 'SN'}: {id.value}
                  </span>
                ))}
                {unit.warranty ? <Badge tone="green" label={t.warrantyUntil(formatDay(unit.warranty.until))} /> : null}
              </button>
            ))}
          </div>
        </>
      ) : null}
      {value.kind === 'new' ? (
        <>
          {units.length > 0 ? <span className="ui-field-caption">{t.orNew}</span> : null}
          <ModelPicker shopId={shopId} onPick={(model) => onChange(newModelPick(model))} />
        </>
      ) : null}
    </div>
  );
}

export interface ModelPickerProps {
  shopId: string;
  onPick(model: DeviceModel): void;
}

/** Search of the model catalogue and the shop's own models, with "Listede yok, ekle". */
export function ModelPicker({ shopId, onPick }: ModelPickerProps) {
  const [search, setSearch] = useState('');
  const scan = useScanSearch(search, searchLimit(modelSearchQuerySchema));
  const { text } = scan;
  const models = useModels(shopId, scan.term);
  const [adding, setAdding] = useState<string | null>(null);
  const guard = useWriteGuard();

  const rows = models.data?.pages.flatMap((page) => page.models) ?? [];
  const fresh = models.isSuccess;

  // Enter is a scan: a search that finds exactly one model picks it.
  return (
    <ScanSearch
      scan={scan}
      search={search}
      onSearch={setSearch}
      label={t.modelSearch}
      action={
        <Button kind="second" {...guard} onClick={() => setAdding(text)}>
          {t.notListed}
        </Button>
      }
      query={models}
      rows={rows}
      fresh={fresh}
      pick={onPick}
      none={t.noModels}
      row={(model) => (
        <>
          <span className="rec-result-main">
            <strong>
              {model.brand} {model.name}
            </strong>
            <span className="muted">
              {[categoryLabel(model.category), model.storageOptions.map(storageLabel).join(' / ')]
                .filter(Boolean)
                .join(' · ')}
            </span>
          </span>
          {model.shopOnly ? <Badge tone="blue" label={t.shopOnly} /> : null}
        </>
      )}
    >
      {adding !== null ? (
        <AddModelDialog
          shopId={shopId}
          initialName={adding}
          onClose={() => setAdding(null)}
          onAdded={(model) => {
            setAdding(null);
            onPick(model);
          }}
        />
      ) : null}
    </ScanSearch>
  );
}

export interface AddModelDialogProps {
  shopId: string;
  initialName: string;
  onAdded(model: DeviceModel): void;
  onClose(): void;
}

/** Adds one of the shop's own models. Mounted while open. */
export function AddModelDialog({ shopId, initialName, onAdded, onClose }: AddModelDialogProps) {
  const [fields, setFields] = useState<ModelFieldsValue>({ category: 'phone', brand: '', name: initialName });
  const { category, brand, name } = fields;
  const create = useCreateModel(shopId);
  // Set in the click itself: the mutation's own pending state arrives a tick later.
  const [sending, setSending] = useState(false);
  const busy = sending || create.isPending;
  const guard = useWriteGuard();
  const valid = deviceModelSchema.safeParse({ brand, name, category }).success;

  const submit = () => {
    if (!valid || busy || guard.disabled) return;
    setSending(true);
    create.mutate(
      { brand: brand.trim(), name: name.trim(), category },
      { entry: fields, onSuccess: ({ model }) => onAdded(model), onSettled: () => setSending(false) },
    );
  };

  const onEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    submit();
  };

  return (
    <Dialog open onClose={() => (busy ? undefined : onClose())} title={t.addModelTitle}>
      <div className="rec-form">
        <ModelFields value={fields} onChange={setFields} autoFocus onEnter={onEnter} />
        <FormError>{create.isError ? errorText(create.error) : null}</FormError>
        <Button
          className="ui-btn-block"
          disabled={!valid || busy || guard.disabled}
          title={guard.title}
          onClick={submit}
        >
          {t.addModel}
        </Button>
      </div>
    </Dialog>
  );
}

export interface NewDeviceFieldsProps {
  shopId: string;
  value: NewDevicePick;
  model: DeviceModel;
  onChange(pick: DevicePick): void;
}

/** The chosen model with its storage and colour chips and the identifier fields. */
export function NewDeviceFields({ shopId, value, model, onChange }: NewDeviceFieldsProps) {
  const colors = model.colorOptions;
  const [otherColor, setOtherColor] = useState(
    () => colors.length === 0 || (value.color !== '' && !colors.includes(value.color)),
  );
  const OTHER = '\u0000other';

  return (
    <div className="rec-picker">
      <div className="rec-picked">
        <div className="rec-picked-text">
          <strong>{devicePickLabel(value)}</strong>
          <span className="muted">{categoryLabel(model.category)}</span>
        </div>
        <Button kind="second" onClick={() => onChange(newDevicePick())}>
          {t.change}
        </Button>
      </div>
      {model.storageOptions.length > 1 ? (
        <ChipSelect
          label={t.storage}
          options={model.storageOptions.map((gb) => ({ value: gb, label: storageLabel(gb) }))}
          value={value.storageGb}
          onChange={(storageGb) => onChange({ ...value, storageGb })}
        />
      ) : null}
      {colors.length > 0 ? (
        <ChipSelect
          label={t.color}
          options={[...colors.map((c) => ({ value: c, label: c })), { value: OTHER, label: t.otherColor }]}
          value={otherColor ? OTHER : value.color}
          onChange={(choice) => {
            if (choice === OTHER) {
              setOtherColor(true);
              onChange({ ...value, color: '' });
            } else {
              setOtherColor(false);
              onChange({ ...value, color: choice });
            }
          }}
        />
      ) : null}
      {otherColor && colors.length === 0 ? (
        <TextField
          label={t.color}
          placeholder={t.colorPlaceholder}
          maxLength={30}
          autoComplete="off"
          value={value.color}
          onChange={(color) => onChange({ ...value, color })}
        />
      ) : otherColor ? (
        <input
          className="ui-input"
          placeholder={t.colorPlaceholder}
          aria-label={t.colorPlaceholder}
          maxLength={30}
          autoComplete="off"
          autoFocus
          value={value.color}
          onChange={(event) => onChange({ ...value, color: event.target.value })}
        />
      ) : null}
      <IdentifierFields
        key={model.id}
        shopId={shopId}
        category={model.category}
        value={value.identifiers}
        onChange={(identifiers) => onChange({ ...value, identifiers })}
        onKnown={(known) => onChange(knownDevicePick(known))}
      />
    </div>
  );
}
