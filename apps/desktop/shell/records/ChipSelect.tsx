import { useId, type ReactNode } from 'react';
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
export function ChipsField({ label, children, after }: { label: string; children: ReactNode; after?: ReactNode }) {
  const captionId = useId();
  return (
    <div className="rec-chips-field" role="group" aria-labelledby={captionId}>
      <span className="ui-field-caption" id={captionId}>
        {label}
      </span>
      <div className="ui-row-wrap">{children}</div>
      {after}
    </div>
  );
}

/** One chip per option; the chosen one is pressed and a click chooses. */
export function ChipSelect<V extends string | number>({ label, options, value, onChange }: ChipSelectProps<V>) {
  return (
    <ChipsField label={label}>
      {options.map((option) => (
        <button
          key={String(option.value)}
          type="button"
          className="rec-chip"
          aria-pressed={option.value === value}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </ChipsField>
  );
}
