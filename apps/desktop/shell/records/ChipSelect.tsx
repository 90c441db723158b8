import { useId, type ReactNode } from 'react';
import { radioOption } from '../ui';
import './records.css';

export interface ChipOption<V extends string | number> {
  value: V;
  label: string;
}

export interface ChipSelectProps<V extends string | number> {
  label: string;
  options: ReadonlyArray<ChipOption<V>>;
  value: V | null;
  onChange(value: V): void;
}

/** A captioned group of chips; `after` comes under the chips. */
export function ChipsField({
  label,
  children,
  after,
  role = 'group',
}: {
  label: string;
  children: ReactNode;
  after?: ReactNode;
  role?: 'group' | 'radiogroup';
}) {
  const captionId = useId();
  return (
    <div className="rec-chips-field" role={role} aria-labelledby={captionId}>
      <span className="ui-field-caption" id={captionId}>
        {label}
      </span>
      <div className="ui-row-wrap">{children}</div>
      {after}
    </div>
  );
}

/** One chip per option, a radio group: the chosen one is checked, a click or an arrow key chooses. */
export function ChipSelect<V extends string | number>({ label, options, value, onChange }: ChipSelectProps<V>) {
  const radio = radioOption(
    options.map((option) => option.value),
    value,
    onChange,
  );
  return (
    <ChipsField label={label} role="radiogroup">
      {options.map((option) => (
        <button
          key={String(option.value)}
          type="button"
          className="rec-chip"
          {...radio(option.value)}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </ChipsField>
  );
}
