import { useId, type ButtonHTMLAttributes, type InputHTMLAttributes, type ReactNode } from 'react';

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

/** The form's error line; nothing when empty. */
export function FormError({ children }: { children?: ReactNode }) {
  if (children === undefined || children === null || children === '' || children === false) return null;
  return (
    <p role="alert" className="ui-form-error">
      {children}
    </p>
  );
}
