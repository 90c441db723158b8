import type { ReactNode } from 'react';

/** A row of button tabs, the chosen one selected; each feature draws them with its own classes. */
export function TabButtons<V extends string>({
  label,
  className,
  tabClassName,
  options,
  value,
  onChange,
}: {
  label: string;
  className: string;
  tabClassName: string;
  options: ReadonlyArray<{ value: V; label: ReactNode }>;
  value: V;
  onChange(value: V): void;
}) {
  return (
    <div role="tablist" className={className} aria-label={label}>
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          role="tab"
          aria-selected={option.value === value}
          className={tabClassName}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
