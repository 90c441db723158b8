import { useId, type ButtonHTMLAttributes, type InputHTMLAttributes, type ReactNode } from 'react';
import type { ListSearch } from './hooks';
import { radioOption } from './radioGroup';

type ButtonKind = 'primary' | 'second' | 'ghost';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  kind?: ButtonKind;
}

/** A button of type "button" unless the caller sets one. */
export function Button({ kind = 'primary', type = 'button', className, ...rest }: ButtonProps) {
  return <button type={type} className={['ui-btn', `ui-btn-${kind}`, className].filter(Boolean).join(' ')} {...rest} />;
}

export interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange'> {
  label: ReactNode;
  onChange(text: string): void;
  error?: ReactNode;
  mono?: boolean;
  required?: boolean;
}

/** A captioned input with its error under it; onChange receives the new text. */
export function TextField({ label, onChange, error, mono, required, className, id, ...input }: TextFieldProps) {
  const autoId = useId();
  const inputId = id ?? autoId;
  const errorId = `${inputId}-error`;
  return (
    <div className={['ui-field', className].filter(Boolean).join(' ')}>
      {/* The required mark is drawn by the style sheet, so it is not part of the field's name. */}
      <label className={required ? 'ui-field-caption ui-required' : 'ui-field-caption'} htmlFor={inputId}>
        {label}
      </label>
      <input
        id={inputId}
        className={mono ? 'ui-input mono ui-input-mono' : 'ui-input'}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? errorId : undefined}
        required={required}
        onChange={(event) => onChange(event.target.value)}
        {...input}
      />
      {error ? (
        <span className="ui-field-error" id={errorId}>
          {error}
        </span>
      ) : null}
    </div>
  );
}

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

/** The form's error line; nothing when empty. */
export function FormError({ children }: { children?: ReactNode }) {
  if (children === undefined || children === null || children === '' || children === false) return null;
  return (
    <p role="alert" className="ui-form-error">
      {children}
    </p>
  );
}
