import { useId } from 'react';

/** A labelled group of toggle buttons, one per option, pressed while its value is in the list. */
export function BranchChips({
  label,
  options,
  value,
  onChange,
  disabled,
}: {
  label: string;
  options: readonly { value: string; label: string }[];
  value: readonly string[];
  onChange(value: string[]): void;
  disabled?: boolean;
}) {
  const captionId = useId();
  return (
    <div className="ui-choice">
      <span className="ui-field-caption" id={captionId}>
        {label}
      </span>
      <div role="group" aria-labelledby={captionId} className="ui-choice-row">
        {options.map((option) => {
          const pressed = value.includes(option.value);
          return (
            <button
              key={option.value}
              type="button"
              className="ui-pill-choice set-chip"
              aria-pressed={pressed}
              disabled={disabled}
              onClick={() => onChange(pressed ? value.filter((v) => v !== option.value) : [...value, option.value])}
            >
              {option.label}
            </button>
          );
        })}
      </div>
    </div>
  );
}
