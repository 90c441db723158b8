import {
  accessoryCodes,
  accessoryLabels,
  faultLabels,
  faultsFor,
  moneyBoundError,
  newRepairTexts as t,
  parseMoney,
  type AccessoryCode,
  type FaultCode,
} from '../../domain';
import type { ReactNode } from 'react';
import { WizardStep, type SummaryLine } from '../../shell';
import { ChipMultiSelect, type DevicePick } from '../../shell/records';
import { LockInput } from '../passcode/LockInput';
import { DeliveryPromisePicker } from '../promise/DeliveryPromisePicker';
import { termsState, type RepairForm, type StepErrors } from './repairForm';

/** What of a device pick moves the focus on when it changes: its kind and the unit or model chosen. */
export function pickFocusKey(pick: DevicePick): string {
  return pick.kind === 'existing' ? `unit:${pick.itemId}` : `model:${pick.model?.id ?? ''}`;
}

/**
 * Where the clerk goes on after a pick: a known unit needs nothing more, so
 * its faults come next; a new device still needs its model, storage, colour
 * or identifiers.
 */
export function stepsAfterPick(pick: DevicePick): string[] {
  return pick.kind === 'existing' ? ['step-faults', 'step-terms'] : ['step-device', 'step-faults'];
}

export interface StepProps {
  category: string;
  value: RepairForm;
  /** Receives the changed fields only. */
  onChange(patch: Partial<RepairForm>): void;
  errors: StepErrors;
}

/** The faults the category offers, what came with the device and the damage it already had. */
export function FaultsStep({ category, value, onChange, errors }: StepProps) {
  const offered = faultsFor(category);
  return (
    <div className="rp-step-body">
      <ChipMultiSelect<FaultCode>
        label={t.faults}
        options={offered.map((code) => ({ value: code, label: faultLabels[code] }))}
        selected={value.faults.filter((code) => offered.includes(code))}
        onChange={(faults) => onChange({ faults })}
        custom={value.customFaults}
        onCustomChange={(customFaults) => onChange({ customFaults })}
        customLabel={t.customFault}
        error={errors.faults ?? null}
      />
      <ChipMultiSelect<AccessoryCode>
        label={t.accessories}
        options={accessoryCodes.map((code) => ({ value: code, label: accessoryLabels[code] }))}
        selected={value.accessories}
        onChange={(accessories) => onChange({ accessories })}
        custom={value.customAccessories}
        onCustomChange={(customAccessories) => onChange({ customAccessories })}
        customLabel={t.customAccessory}
      />
      <label className="ui-field">
        <span className="ui-field-caption">{t.damage}</span>
        <input
          className="ui-input"
          maxLength={500}
          autoComplete="off"
          value={value.damage}
          aria-invalid={errors.damage ? true : undefined}
          onChange={(event) => onChange({ damage: event.target.value })}
        />
        {errors.damage ? <span className="ui-field-error">{errors.damage}</span> : null}
      </label>
    </div>
  );
}

/** The lock, the delivery promise, the estimate and the note. */
export function RepairTermsStep({
  category,
  value,
  onChange,
  errors,
  storedLock = false,
}: StepProps & { storedLock?: boolean }) {
  return (
    <div className="rp-step-body">
      <LockInput
        category={category}
        value={value.passcode}
        onChange={(passcode) => onChange({ passcode })}
        stored={storedLock}
        error={Boolean(errors.lock)}
      />
      <DeliveryPromisePicker value={value} onChange={onChange} error={errors.delivery ?? null} />
      <div className="rp-estimate" id="price">
        <div className="rp-promise-head">
          <span className="ui-field-caption">{t.estimate}</span>
          <label className="rp-check">
            <input
              type="checkbox"
              checked={value.range}
              onChange={(event) => onChange(event.target.checked ? { range: true } : { range: false, estimateMax: '' })}
            />
            {t.estimateRange}
          </label>
        </div>
        <div className="ui-form-row">
          <input
            className="ui-input"
            inputMode="decimal"
            placeholder="0"
            aria-label={t.estimate}
            aria-invalid={errors.estimate && moneyBoundError(parseMoney(value.estimate)) ? true : undefined}
            autoComplete="off"
            value={value.estimate}
            onChange={(event) => onChange({ estimate: event.target.value })}
          />
          {value.range ? (
            <input
              className="ui-input"
              inputMode="decimal"
              placeholder={t.estimateMax}
              aria-label={t.estimateMax}
              aria-invalid={
                errors.range || (errors.estimate && moneyBoundError(parseMoney(value.estimateMax))) ? true : undefined
              }
              autoComplete="off"
              value={value.estimateMax}
              onChange={(event) => onChange({ estimateMax: event.target.value })}
            />
          ) : null}
        </div>
        {errors.range || errors.estimate ? <p className="ui-field-error">{errors.range ?? errors.estimate}</p> : null}
      </div>
      <label className="ui-field">
        <span className="ui-field-caption">{t.note}</span>
        <textarea
          className="ui-input"
          rows={3}
          maxLength={1000}
          placeholder={t.notePlaceholder}
          value={value.faultNote}
          aria-invalid={errors.faultNote ? true : undefined}
          onChange={(event) => onChange({ faultNote: event.target.value })}
        />
        {errors.faultNote ? <span className="ui-field-error">{errors.faultNote}</span> : null}
      </label>
    </div>
  );
}

export interface FaultsAndTermsStepsProps extends Omit<StepProps, 'category'> {
  /** The device's category; until a device is chosen the steps wait for it. */
  category: string | null | undefined;
  /** The summary's lines, which say how far each step is filled. */
  lines: readonly SummaryLine[];
  storedLock?: boolean;
  /** Shown above the faults: the new ticket's offer of an earlier ticket's warranty. */
  beforeFaults?: ReactNode;
}

/** Steps 3 and 4 of both wizards, the new ticket's and the edit's: the faults, then the terms. */
export function FaultsAndTermsSteps({
  category,
  value,
  onChange,
  errors,
  lines,
  storedLock,
  beforeFaults,
}: FaultsAndTermsStepsProps) {
  const faultsState =
    errors.faults || errors.damage ? 'bad' : (lines.find((l) => l.id === 'step-faults')?.state ?? 'todo');
  const termsBad = errors.lock || errors.delivery || errors.range || errors.estimate || errors.faultNote;
  return (
    <>
      <WizardStep id="step-faults" n={3} title={t.stepFaults} state={faultsState}>
        {beforeFaults}
        {category ? (
          <FaultsStep category={category} value={value} onChange={onChange} errors={errors} />
        ) : (
          <p className="muted">{t.afterDevice}</p>
        )}
      </WizardStep>
      <WizardStep id="step-terms" n={4} title={t.stepTerms} state={termsBad ? 'bad' : termsState(lines)}>
        {category ? (
          <RepairTermsStep
            category={category}
            value={value}
            onChange={onChange}
            errors={errors}
            storedLock={storedLock}
          />
        ) : (
          <p className="muted">{t.afterDevice}</p>
        )}
      </WizardStep>
    </>
  );
}
