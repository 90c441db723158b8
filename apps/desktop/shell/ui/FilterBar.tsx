import type { ReactNode } from 'react';
import { appTexts } from '../../domain';
import { lookup } from '../../domain';

/** One row of filter pills; the sort control sits at the row's right end. */
export function FilterBar({ children, sort }: { children?: ReactNode; sort?: ReactNode }) {
  return (
    <div className="ui-filter-bar">
      {children}
      {sort ? <div className="ui-filter-sort">{sort}</div> : null}
    </div>
  );
}

export interface PillOption<V extends string> {
  value: V;
  label: string;
  short?: string;
}

/** What a pill shows for an option: its own short text, the shared short text of its value, else its label. */
export function pillFace(option: PillOption<string>): string {
  return option.short ?? lookup<string>(appTexts.pillShort, option.value) ?? option.label;
}

/**
 * A pill whose face shows the chosen option; an invisible native drop-down
 * laid over it does the choosing, so keyboard and screen readers get the
 * platform's own control.
 */
export function PillSelect<V extends string>({
  label,
  value,
  onChange,
  options,
  on,
  disabled,
}: {
  label: string;
  value: V;
  onChange(value: V): void;
  options: ReadonlyArray<PillOption<V>>;
  on?: boolean;
  disabled?: boolean;
}) {
  const chosen = options.find((option) => option.value === value);
  return (
    <span
      className={on ? 'ui-pill ui-pill-select ui-on' : 'ui-pill ui-pill-select'}
      title={chosen ? `${label}: ${chosen.label}` : label}
    >
      <span aria-hidden="true">{chosen ? pillFace(chosen) : label}</span>
      <span className="ui-pill-caret" aria-hidden="true">
        ▾
      </span>
      <select
        aria-label={label}
        value={value}
        disabled={disabled}
        onChange={(event) => onChange(event.target.value as V)}
      >
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </span>
  );
}

/** A pill button that flips `on`; with `alert` its label turns red while off. */
export function FilterToggle({
  label,
  on,
  onChange,
  disabled,
  alert,
}: {
  label: ReactNode;
  on: boolean;
  onChange(on: boolean): void;
  disabled?: boolean;
  alert?: boolean;
}) {
  const cls = ['ui-pill', on ? 'ui-on' : '', !on && alert ? 'ui-pill-alert' : ''].filter(Boolean).join(' ');
  return (
    <button type="button" className={cls} aria-pressed={on} disabled={disabled} onClick={() => onChange(!on)}>
      {label}
    </button>
  );
}
