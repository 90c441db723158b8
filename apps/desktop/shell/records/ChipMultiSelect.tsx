import { useState, type KeyboardEvent } from 'react';
import { lineTextError, newRepairTexts } from '../../domain';
import { ChipsField } from './ChipSelect';
import './records.css';

export interface ChipMultiSelectProps<V extends string> {
  label: string;
  options: ReadonlyArray<{ value: V; label: string }>;
  /** The chosen options, in the order they were chosen. */
  selected: readonly V[];
  onChange(selected: V[]): void;
  /** Free texts the clerk added. */
  custom: readonly string[];
  onCustomChange(custom: string[]): void;
  /** The free-text input's placeholder and name. */
  customLabel: string;
  error?: string | null;
}

/**
 * Several choices among fixed options plus free texts: a click adds an
 * option at the end or removes it; Enter or leaving the input adds its
 * trimmed text once. A text that no label can carry stays in the input with
 * its message and is not added.
 */
export function ChipMultiSelect<V extends string>({
  label,
  options,
  selected,
  onChange,
  custom,
  onCustomChange,
  customLabel,
  error,
}: ChipMultiSelectProps<V>) {
  const [draft, setDraft] = useState('');
  const draftError = lineTextError(draft);

  const toggle = (value: V) =>
    onChange(selected.includes(value) ? selected.filter((v) => v !== value) : [...selected, value]);

  const addDraft = () => {
    if (draftError) return;
    const text = draft.trim();
    if (text !== '' && !custom.includes(text)) onCustomChange([...custom, text]);
    setDraft('');
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    addDraft();
  };

  return (
    <ChipsField
      label={label}
      after={draftError || error ? <span className="ui-field-error">{draftError ?? error}</span> : null}
    >
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          className="rec-chip"
          aria-pressed={selected.includes(option.value)}
          onClick={() => toggle(option.value)}
        >
          {option.label}
        </button>
      ))}
      {custom.map((text) => (
        <button
          key={`custom-${text}`}
          type="button"
          className="rec-chip"
          aria-pressed
          onClick={() => onCustomChange(custom.filter((c) => c !== text))}
        >
          {text} ×
        </button>
      ))}
      <input
        className="ui-input rec-chip-input"
        maxLength={60}
        placeholder={customLabel}
        aria-label={`${customLabel} (${newRepairTexts.add})`}
        value={draft}
        aria-invalid={draftError ? true : undefined}
        onChange={(event) => setDraft(event.target.value)}
        onKeyDown={onKeyDown}
        onBlur={addDraft}
      />
    </ChipsField>
  );
}
