import { useId, type KeyboardEvent } from 'react';
import {
  deviceCategoryLabels,
  deviceModelLimits,
  lookup,
  modelCategories,
  newRepairTexts as t,
  type DeviceCategory,
} from '../../domain';
import { TextField } from '../ui';

const categoryLabel = (category: string) => lookup(deviceCategoryLabels, category) ?? category;

export interface ModelFieldsValue {
  category: DeviceCategory;
  brand: string;
  name: string;
}

export interface ModelFieldsProps {
  value: ModelFieldsValue;
  onChange(next: ModelFieldsValue): void;
  /** The category is shown but not offered: records already use the model. */
  categoryLocked?: boolean;
  /** Brand and name side by side, as on a wide form. */
  row?: boolean;
  autoFocus?: boolean;
  onEnter?(event: KeyboardEvent<HTMLInputElement>): void;
}

/** A device model's category, brand and name, within the lengths the model takes. Adding and editing share them. */
export function ModelFields({
  value,
  onChange,
  categoryLocked = false,
  row = false,
  autoFocus,
  onEnter,
}: ModelFieldsProps) {
  const selectId = useId();
  const set = (change: Partial<ModelFieldsValue>) => onChange({ ...value, ...change });
  const texts = (
    <>
      <TextField
        label={t.brand}
        required
        autoFocus={autoFocus}
        maxLength={deviceModelLimits.brand}
        autoComplete="off"
        value={value.brand}
        onChange={(brand) => set({ brand })}
        onKeyDown={onEnter}
      />
      <TextField
        label={t.modelName}
        required
        maxLength={deviceModelLimits.name}
        autoComplete="off"
        value={value.name}
        onChange={(name) => set({ name })}
        onKeyDown={onEnter}
      />
    </>
  );
  return (
    <>
      {categoryLocked ? (
        <TextField label={t.category} readOnly value={categoryLabel(value.category)} onChange={() => undefined} />
      ) : (
        <div className="ui-field">
          <label className="ui-field-caption" htmlFor={selectId}>
            {t.category}
          </label>
          <select
            id={selectId}
            className="ui-select"
            value={value.category}
            onChange={(event) => set({ category: event.target.value as DeviceCategory })}
          >
            {modelCategories.map((c) => (
              <option key={c} value={c}>
                {categoryLabel(c)}
              </option>
            ))}
          </select>
        </div>
      )}
      {row ? <div className="ui-form-row">{texts}</div> : texts}
    </>
  );
}
