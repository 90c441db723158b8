import type { KeyboardEvent } from 'react';

const steps: Partial<Record<string, 1 | -1>> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

/**
 * The keyboard of a group of radio-like buttons, as a native radio group
 * behaves: the group is one Tab stop (the checked option, else the first),
 * the arrow keys move to the next or previous option and choose it, wrapping
 * at the ends, Home and End go to the first and last. Space and Enter click
 * the button as usual.
 *
 * `values` are the options in the order of their elements, which carry
 * role "radio" inside one element of role "radiogroup". Returns the props of
 * one option's element.
 */
export function radioOption<V>(values: readonly V[], value: V | null | undefined, onChange: (value: V) => void) {
  const stop = values.some((v) => v === value) ? value : values[0];
  return (option: V) => ({
    role: 'radio' as const,
    'aria-checked': option === value,
    tabIndex: option === stop ? 0 : -1,
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => moveInRadioGroup(event, values, onChange),
  });
}

function moveInRadioGroup<V>(event: KeyboardEvent<HTMLElement>, values: readonly V[], onChange: (value: V) => void) {
  // Alt with an arrow goes back or forward in the program's history; leave such keys alone.
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  const step = steps[event.key];
  if (step === undefined && event.key !== 'Home' && event.key !== 'End') return;
  const group = event.currentTarget.closest('[role="radiogroup"]');
  const radios = group ? Array.from(group.querySelectorAll<HTMLElement>('[role="radio"]')) : [];
  const at = radios.indexOf(event.currentTarget);
  if (at < 0 || radios.length !== values.length) return;
  const usable = (i: number) => !(radios[i] as HTMLButtonElement).disabled;
  // Home and End search from the far end inwards; an arrow from the option onwards, wrapping.
  const from = event.key === 'Home' ? radios.length - 1 : event.key === 'End' ? 0 : at;
  const direction = step ?? (event.key === 'Home' ? 1 : -1);
  let next = -1;
  for (let n = 1; n <= radios.length; n++) {
    const i = (from + direction * n + radios.length * n) % radios.length;
    if (usable(i)) {
      next = i;
      break;
    }
  }
  event.preventDefault();
  if (next < 0 || next === at) return;
  radios[next]!.focus();
  onChange(values[next]!);
}
