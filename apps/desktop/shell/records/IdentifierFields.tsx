import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import {
  digitsOnly,
  imeiCategories,
  isOneOf,
  isValidImei,
  newRepairTexts as t,
  normalizeSerial,
  type DeviceCategory,
} from '../../domain';
import { errorText } from '../api/errorText';
import { Button, TextField } from '../ui';
import { distinctIdentifiers, parseIdentifierField, type KnownDevice, type PickedIdentifier } from './devicePick';
import { lookupItem } from './models';
import './records.css';

/** A serial number is looked up once the clerk (or the scanner) has paused this long. */
export const SERIAL_LOOKUP_WAIT_MS = 700;

type FieldName = 'imei1' | 'imei2' | 'serial';

const FIELD_KIND: Record<FieldName, 'imei' | 'serial'> = { imei1: 'imei', imei2: 'imei', serial: 'serial' };

export interface IdentifierFieldsProps {
  shopId: string;
  category: DeviceCategory | null;
  value: readonly PickedIdentifier[];
  onChange(identifiers: PickedIdentifier[]): void;
  /** The clerk chose to use a unit that the lookup found. */
  onKnown(device: KnownDevice): void;
}

function fieldsOf(category: DeviceCategory | null): FieldName[] {
  return category !== null && isOneOf(imeiCategories, category) ? ['imei1', 'imei2', 'serial'] : ['serial'];
}

function fieldError(name: FieldName, texts: Record<FieldName, string>): string | null {
  if (FIELD_KIND[name] === 'imei') {
    const digits = digitsOnly(texts[name]);
    const first = digitsOnly(texts.imei1);
    if (name === 'imei2' && digits !== '' && digits === first && isValidImei(first)) return t.sameImei;
    if (digits.length >= 15 && !isValidImei(digits)) return t.invalidImei;
    return null;
  }
  return normalizeSerial(texts.serial).length > 40 ? t.invalidSerial : null;
}

/**
 * The IMEI and serial fields of a device. Every valid new identifier is
 * looked up among the shop's units: an IMEI at once (a scan or a paste ends
 * it), a serial number after a pause, since it has no fixed length. A found
 * unit is offered for use.
 */
export function IdentifierFields({ shopId, category, value, onChange, onKnown }: IdentifierFieldsProps) {
  const fields = fieldsOf(category);
  const [texts, setTexts] = useState<Record<FieldName, string>>(() => {
    const imeis = value.filter((id) => id.kind === 'imei');
    return {
      imei1: imeis[0]?.value ?? '',
      imei2: imeis[1]?.value ?? '',
      serial: value.find((id) => id.kind === 'serial')?.value ?? '',
    };
  });
  const given = useRef<Record<FieldName, PickedIdentifier | null>>({
    imei1: parseIdentifierField('imei', texts.imei1),
    imei2: parseIdentifierField('imei', texts.imei2),
    serial: parseIdentifierField('serial', texts.serial),
  });
  const [known, setKnown] = useState<KnownDevice | null>(null);
  const [lookupError, setLookupError] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const lookupSeq = useRef(0);
  const baseId = useId();
  const inputId = (name: FieldName) => `${baseId}-${name}`;

  const cancelTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  useEffect(
    () => () => {
      cancelTimer();
      // Late answers of a lookup find nothing to update.
      lookupSeq.current += 1;
    },
    [],
  );

  const lookup = (identifier: string) => {
    const seq = ++lookupSeq.current;
    setLookupError(null);
    lookupItem(shopId, identifier).then(
      (answer) => {
        if (seq !== lookupSeq.current || !answer.item) return;
        const { item } = answer;
        setKnown({
          id: item.id,
          device: item.device,
          category: item.category,
          repairs: answer.repairs.length,
          via: identifier,
          warranty: item.warranty,
        });
      },
      (error: unknown) => {
        if (seq === lookupSeq.current) setLookupError(errorText(error));
      },
    );
  };

  const edit = (name: FieldName, text: string) => {
    const next = { ...texts, [name]: text };
    setTexts(next);
    const parsed = fields.map((field) => parseIdentifierField(FIELD_KIND[field], next[field]));
    const identifiers = distinctIdentifiers(parsed);
    onChange(identifiers);
    if (known && !identifiers.some((id) => id.value === known.via)) setKnown(null);

    const now = parseIdentifierField(FIELD_KIND[name], text);
    const before = given.current[name];
    given.current[name] = now;
    if (now?.value === before?.value) return;
    // The value this field gave has changed: a lookup still waiting for it is void.
    cancelTimer();
    if (!now) return;
    // The same IMEI in the other field was looked up already.
    const repeated = fields.some((field) => field !== name && given.current[field]?.value === now.value);
    if (repeated) return;
    if (now.kind === 'imei') lookup(now.value);
    else timer.current = setTimeout(() => lookup(now.value), SERIAL_LOOKUP_WAIT_MS);
  };

  // A scanner ends each code with Enter: go on to the next field instead of submitting anything.
  const onEnter = (event: KeyboardEvent<HTMLInputElement>, name: FieldName) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    const next = fields[fields.indexOf(name) + 1];
    if (next) document.getElementById(inputId(next))?.focus();
  };

  const label: Record<FieldName, string> = { imei1: t.imei1, imei2: t.imei2, serial: t.serial };
  const imei = fields.length > 1;
  const current = distinctIdentifiers(fields.map((field) => parseIdentifierField(FIELD_KIND[field], texts[field])));

  return (
    <div className="rec-identifiers">
      <div className="rec-identifier-grid">
        {fields.map((name) => (
          <TextField
            key={name}
            id={inputId(name)}
            label={label[name]}
            mono
            autoComplete="off"
            spellCheck={false}
            inputMode={FIELD_KIND[name] === 'imei' ? 'numeric' : undefined}
            placeholder={FIELD_KIND[name] === 'imei' ? t.imeiPlaceholder : undefined}
            value={texts[name]}
            error={fieldError(name, texts)}
            onChange={(text) => edit(name, text)}
            onKeyDown={(event) => onEnter(event, name)}
          />
        ))}
      </div>
      {imei ? <p className="muted rec-hint">{t.scanHint}</p> : null}
      {current.length === 0 ? <p className="rec-warning">{t.noIdentifier}</p> : null}
      {lookupError ? (
        <p className="ui-field-error" role="alert">
          {lookupError}
        </p>
      ) : null}
      {known ? (
        <div className="rec-known" role="status">
          <span>{t.knownDevice(known.device, known.repairs)}</span>
          <Button kind="second" onClick={() => onKnown(known)}>
            {t.useKnown}
          </Button>
        </div>
      ) : null}
    </div>
  );
}
