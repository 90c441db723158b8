import {
  accessoryLabels,
  boxContentsFor,
  deviceTexts,
  lookup,
  multilineTextError,
  type AccessoryCode,
  type DeviceCategory,
  type DeviceCondition,
} from '../../domain';
import { ChoiceGroup, FormError, TextField } from '../../shell';
import { DateField } from '../../shell/calendar';
import { ChipMultiSelect } from '../../shell/records';
import { ConditionRadio, TextAreaField } from '../ui';
import {
  batteryCategories,
  batteryInput,
  simEntryOf,
  withKind,
  type DetailsErrors,
  type DeviceDetailsForm,
  type DeviceKind,
  type SimEntry,
  type SimUse,
  type WarrantyState,
} from './details';

const WEAR_GRADES: readonly DeviceCondition[] = ['flawless', 'light_scratches', 'visible_wear', 'faulty'];

export interface DeviceDetailsStepProps {
  value: DeviceDetailsForm;
  onChange(form: DeviceDetailsForm): void;
  errors: DetailsErrors;
  category: DeviceCategory;
  imeis: readonly string[];
}

/** The purchase's "Durum ve ayrıntılar": kind and grade, battery, origin and SIM use, warranty, box, note. */
export function DeviceDetailsStep({ value, onChange, errors, category, imeis }: DeviceDetailsStepProps) {
  const set = (patch: Partial<DeviceDetailsForm>) => onChange({ ...value, ...patch });
  const setSim = (imei: string, patch: Partial<SimEntry>) =>
    set({ sim: { ...value.sim, [imei]: { ...simEntryOf(value, imei), ...patch } } });
  const boxOptions = boxContentsFor(category).map((code) => ({
    value: code,
    label: lookup(accessoryLabels, code) ?? code,
  }));

  return (
    <div className="trade-form">
      <ChoiceGroup<DeviceKind>
        label={`${deviceTexts.condition} *`}
        options={[
          { value: 'new', label: deviceTexts.kindNew },
          { value: 'used', label: deviceTexts.kindUsed },
          { value: 'refurbished', label: deviceTexts.kindRefurbished },
        ]}
        value={value.kind}
        onChange={(kind) => onChange(withKind(value, kind))}
      />
      {value.kind === 'used' || value.kind === 'refurbished' ? (
        <ConditionRadio
          label={deviceTexts.grade}
          grades={WEAR_GRADES}
          value={value.condition === 'new' ? null : value.condition}
          onChange={(condition) => set({ condition })}
          error={errors.condition}
        />
      ) : (
        <FormError>{errors.condition}</FormError>
      )}

      <div className="trade-field-row">
        {batteryCategories.includes(category) ? (
          <TextField
            label={deviceTexts.battery}
            inputMode="numeric"
            maxLength={3}
            value={value.battery}
            onChange={(text) => set({ battery: batteryInput(text) })}
            error={errors.battery}
          />
        ) : null}
        <ChoiceGroup<'tr' | 'abroad'>
          label={deviceTexts.origin}
          options={[
            { value: 'tr', label: deviceTexts.originTr },
            { value: 'abroad', label: deviceTexts.originAbroad },
          ]}
          value={value.origin}
          onChange={(origin) => set({ origin, sim: {} })}
        />
      </div>

      {value.origin === 'abroad' && imeis.length > 0 ? (
        <div className="trade-form">
          <span className="ui-field-caption">{deviceTexts.simSince}</span>
          {imeis.map((imei, index) => {
            const entry = simEntryOf(value, imei);
            const registered = value.edevlet[imei]?.result === 'registered';
            return (
              <div key={imei} className="trade-form">
                {imeis.length > 1 ? (
                  <strong>
                    {deviceTexts.imeiLabel(index, imeis.length)} · <span className="mono">{imei}</span>
                  </strong>
                ) : null}
                {registered ? (
                  <>
                    <p className="trade-hint">{deviceTexts.registeredByEdevlet}</p>
                    <DateField
                      label={deviceTexts.registeredAt}
                      past
                      value={entry.registeredAt}
                      onChange={(day) => setSim(imei, { registeredAt: day })}
                    />
                  </>
                ) : (
                  <div
                    role="group"
                    aria-label={
                      imeis.length > 1
                        ? `${deviceTexts.simSince} · ${deviceTexts.imeiLabel(index, imeis.length)}`
                        : deviceTexts.simSince
                    }
                  >
                    <ChoiceGroup<SimUse>
                      options={[
                        { value: 'unused', label: deviceTexts.simUnused },
                        { value: 'unknown', label: deviceTexts.simUnknown },
                        { value: 'date', label: deviceTexts.simDate },
                      ]}
                      value={entry.use}
                      onChange={(use) => setSim(imei, { use, since: null })}
                    />
                    {entry.use === 'date' ? (
                      <DateField
                        label={deviceTexts.simPick}
                        required
                        past
                        value={entry.since}
                        onChange={(day) => setSim(imei, { since: day })}
                      />
                    ) : null}
                  </div>
                )}
              </div>
            );
          })}
          <FormError>{errors.sim}</FormError>
        </div>
      ) : null}

      <ChoiceGroup<WarrantyState>
        label={deviceTexts.warrantyEnd}
        options={[
          { value: 'none', label: deviceTexts.warrantyNone },
          { value: 'active', label: deviceTexts.warrantyActive },
          { value: 'ended', label: deviceTexts.warrantyEnded },
        ]}
        value={value.warranty}
        onChange={(warranty) => set({ warranty, warrantyEnd: null })}
      />
      {value.warranty !== 'none' ? (
        <DateField
          label={deviceTexts.warrantyDate}
          required={value.warranty === 'active'}
          future={value.warranty === 'active'}
          past={value.warranty === 'ended'}
          value={value.warrantyEnd}
          onChange={(warrantyEnd) => set({ warrantyEnd })}
        />
      ) : null}
      <FormError>{errors.warranty}</FormError>

      <ChipMultiSelect<AccessoryCode>
        label={deviceTexts.box}
        options={boxOptions}
        selected={value.box.filter((code) => boxOptions.some((option) => option.value === code))}
        onChange={(box) => set({ box })}
        custom={value.customBox}
        onCustomChange={(customBox) => set({ customBox })}
        customLabel={deviceTexts.boxPlaceholder}
      />
      <TextAreaField
        label={deviceTexts.note}
        maxLength={500}
        value={value.note}
        onChange={(note) => set({ note })}
        error={multilineTextError(value.note)}
      />
    </div>
  );
}
