import { newRepairTexts as t, passcodeKindLabels, passcodeKindsFor, type PasscodeKind } from '../../domain';
import { ChoiceGroup, TextField } from '../../shell';
import { PatternPad } from './PatternPad';
import { patternDots } from './pattern';

/** A screen lock as the form holds it; the value may still be empty. */
export interface LockValue {
  kind: PasscodeKind;
  value: string;
}

export interface LockInputProps {
  category: string;
  value: LockValue | null;
  onChange(value: LockValue | null): void;
  /** Editing a ticket that has a lock stored. */
  stored?: boolean;
  /** The wizard's check refused the lock. */
  error?: boolean;
}

const NONE = 'none';

/** A PIN keeps only its digits. */
export function pinInput(text: string): string {
  return text.replace(/[^0-9]/g, '');
}

/**
 * "Cihaz kilidi": none, or one of the kinds the device's category allows:
 * a PIN, a password or a pattern drawn on the pad. A category without a
 * lock shows nothing.
 */
export function LockInput({ category, value, onChange, stored = false, error = false }: LockInputProps) {
  const kinds = passcodeKindsFor(category);
  if (kinds.length === 0) return null;
  const current = value && kinds.includes(value.kind) ? value : null;
  const keptHint = stored && current !== null && current.value === '';

  return (
    <div className="rp-lock">
      <ChoiceGroup<string>
        label={t.lock}
        options={[
          { value: NONE, label: t.lockNone },
          ...kinds.map((kind) => ({ value: kind, label: passcodeKindLabels[kind] })),
        ]}
        value={current?.kind ?? NONE}
        onChange={(choice) => {
          if (choice === (current?.kind ?? NONE)) return;
          onChange(choice === NONE ? null : { kind: choice as PasscodeKind, value: '' });
        }}
      />
      {keptHint ? <p className="muted">{t.lockKept}</p> : null}
      {current?.kind === 'pattern' ? (
        <div className="rp-lock-pattern">
          <PatternPad value={current.value} onChange={(pattern) => onChange({ kind: 'pattern', value: pattern })} />
          <div className="rp-lock-pattern-side">
            <p className="muted">{t.lockHint.pattern}</p>
            {current.value !== '' ? (
              <>
                <p>{t.patternDots(patternDots(current.value).length)}</p>
                <button type="button" className="ui-link-btn" onClick={() => onChange({ kind: 'pattern', value: '' })}>
                  {t.patternClear}
                </button>
              </>
            ) : null}
          </div>
        </div>
      ) : current ? (
        <TextField
          key={current.kind}
          label={passcodeKindLabels[current.kind]}
          mono
          maxLength={64}
          autoFocus={!keptHint}
          autoComplete="off"
          spellCheck={false}
          inputMode={current.kind === 'pin' ? 'numeric' : undefined}
          placeholder={keptHint ? t.lockKeptPlaceholder : t.lockHint[current.kind]}
          value={current.value}
          onChange={(text) => onChange({ kind: current.kind, value: current.kind === 'pin' ? pinInput(text) : text })}
        />
      ) : null}
      {error && current ? (
        <p className="ui-field-error" role="alert">{`${t.invalidLock} ${t.lockHint[current.kind]}`}</p>
      ) : null}
    </div>
  );
}
