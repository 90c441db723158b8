import { useId, type InputHTMLAttributes, type ReactNode } from 'react';
import type { ListSearch } from './hooks';
import { radioOption } from './radioGroup';

// The fields that the sign-in screen uses live apart, so that its script
// carries them without the rest of the kit.
export { Button, FormError, TextField, type ButtonProps, type TextFieldProps } from './fields';

export interface ChoiceOption<V extends string> {
  value: V;
  label: ReactNode;
}

/** A radio group of pill-shaped buttons: one Tab stop, the arrow keys choose. */
export function ChoiceGroup<V extends string>({
  label,
  options,
  value,
  onChange,
  disabled,
}: {
  label?: string;
  options: ReadonlyArray<ChoiceOption<V>>;
  value: V | null | undefined;
  onChange(value: V): void;
  disabled?: boolean;
}) {
  const captionId = useId();
  const radio = radioOption(
    options.map((option) => option.value),
    value,
    onChange,
  );
  return (
    <div className="ui-choice">
      {label ? (
        <span className="ui-field-caption" id={captionId}>
          {label}
        </span>
      ) : null}
      <div role="radiogroup" aria-labelledby={label ? captionId : undefined} className="ui-choice-row">
        {options.map((option) => (
          <button
            key={option.value}
            type="button"
            {...radio(option.value)}
            className="ui-pill-choice"
            disabled={disabled}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        ))}
      </div>
    </div>
  );
}

/** A card-shaped checkbox with a bold title and a sub line. */
export function ToggleCard({
  title,
  sub,
  on,
  onChange,
  disabled,
}: {
  title: ReactNode;
  sub?: ReactNode;
  on: boolean;
  onChange(checked: boolean): void;
  disabled?: boolean;
}) {
  return (
    <label className={on ? 'ui-toggle-card ui-on' : 'ui-toggle-card'}>
      <input type="checkbox" checked={on} disabled={disabled} onChange={(event) => onChange(event.target.checked)} />
      <span>
        <span className="ui-toggle-title">{title}</span>
        {sub ? <span className="ui-toggle-sub">{sub}</span> : null}
      </span>
    </label>
  );
}

/** A list's search box, named by its placeholder, kept by `useListSearch`. */
export function SearchBox({
  search,
  label,
  className,
  ...input
}: { search: ListSearch; label: string } & Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'type' | 'value' | 'onChange' | 'placeholder'
>) {
  return (
    <input
      ref={search.box}
      type="search"
      className={['ui-input', className].filter(Boolean).join(' ')}
      placeholder={label}
      aria-label={label}
      value={search.text}
      onChange={(event) => search.setText(event.target.value)}
      {...input}
    />
  );
}
