import { useEffect, useId, useLayoutEffect, useRef, type ReactNode } from 'react';
import { Button } from './form';

export type StepState = 'done' | 'todo' | 'warn' | 'bad' | 'wait' | 'skip';

/** The mark of each step state; "todo" has none and shows the step's number. */
export const stepStateMarks: Record<StepState, string> = {
  done: '✓',
  todo: '',
  warn: '!',
  bad: '✕',
  wait: '…',
  skip: '–',
};

export interface SummaryLine {
  /** The element id of a step, optionally followed by "#" and more. */
  id: string;
  label: ReactNode;
  value?: ReactNode;
  state: StepState;
}

export function WizardPage({ title, aside, children }: { title: ReactNode; aside?: ReactNode; children?: ReactNode }) {
  return (
    <div className="ui-wizard-page">
      <header className="ui-wizard-head">
        <h1 className="page-title">{title}</h1>
        {aside ? <div>{aside}</div> : null}
      </header>
      {children}
    </div>
  );
}

/** Two columns, the steps and the summary; one column below 1,100 px. */
export function WizardLayout({ children }: { children?: ReactNode }) {
  return <div className="ui-wizard-layout">{children}</div>;
}

export function WizardSteps({ children }: { children?: ReactNode }) {
  return <div className="ui-wizard-steps">{children}</div>;
}

function StepMark({ state, n }: { state: StepState; n: number }) {
  return (
    <span className={`ui-step-mark ui-step-${state}`} aria-hidden="true">
      {stepStateMarks[state] || n}
    </span>
  );
}

export function WizardStep({
  id,
  n,
  title,
  state,
  children,
}: {
  id: string;
  n: number;
  title: ReactNode;
  state: StepState;
  children?: ReactNode;
}) {
  return (
    <section id={id} className="ui-card ui-wizard-step" aria-labelledby={`${id}-title`}>
      <h2 className="ui-step-title" id={`${id}-title`}>
        <StepMark state={state} n={n} />
        {title}
      </h2>
      {children}
    </section>
  );
}

/** Scrolls to the step that a summary line names (its id up to the first "#"). */
export function scrollToStep(lineId: string): void {
  const stepId = lineId.split('#')[0] ?? lineId;
  document.getElementById(stepId)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
}

/** What a clerk fills in a step: fields, the tab stop of a radio group, and choice chips. */
const FIELDS = [
  'input:not([type="hidden"]):not(:disabled)',
  'select:not(:disabled)',
  'textarea:not(:disabled)',
  '[role="radio"][tabindex="0"]:not(:disabled)',
  'button[aria-pressed]:not(:disabled)',
].join(', ');

/** Focuses the first field of the first of these steps that has one; false when none has. */
export function focusFirstField(stepIds: readonly string[]): boolean {
  return firstField(stepIds) !== null;
}

function firstField(stepIds: readonly string[]): { field: HTMLElement; step: HTMLElement } | null {
  for (const id of stepIds) {
    const step = document.getElementById(id);
    const field = step?.querySelector<HTMLElement>(FIELDS);
    if (step && field) {
      field.focus();
      return { field, step };
    }
  }
  return null;
}

/**
 * Keeps a field that has just been given the focus in the window while its
 * step settles: the step of a returning customer loads the customer's
 * devices above the model search after the search was focused, and would
 * push it out of sight. It ends when the field loses the focus, when the
 * clerk scrolls himself, or with the wizard.
 */
function keepInView(field: HTMLElement, step: HTMLElement): () => void {
  // Brought to the middle, so that the list a search opens beneath it is in sight too.
  const show = () => {
    if (document.activeElement !== field) return;
    const box = field.getBoundingClientRect();
    if (box.top < 0 || box.bottom > window.innerHeight) field.scrollIntoView({ block: 'center' });
  };
  if (typeof ResizeObserver === 'undefined' || typeof field.scrollIntoView !== 'function') return () => undefined;
  show();
  const resized = new ResizeObserver(show);
  const stop = () => {
    resized.disconnect();
    field.removeEventListener('blur', stop);
    window.removeEventListener('wheel', stop);
    window.removeEventListener('touchmove', stop);
  };
  resized.observe(step);
  field.addEventListener('blur', stop);
  window.addEventListener('wheel', stop, { passive: true });
  window.addEventListener('touchmove', stop, { passive: true });
  return stop;
}

/**
 * After a pick in a wizard (a customer, a model) the control that made it is
 * usually replaced, and the focus falls to the page. Whenever `key` changes
 * and the focus has fallen so, it moves to the first field of the first of
 * `next` (step ids) that has one, kept in the window while the step fills.
 * A focus that is still somewhere is left where it is.
 */
export function useFocusAfterPick(key: string, next: readonly string[]): void {
  const last = useRef(key);
  const keeping = useRef<(() => void) | null>(null);
  useLayoutEffect(() => {
    if (last.current === key) return;
    last.current = key;
    const focused = document.activeElement;
    if (focused !== null && focused !== document.body) return;
    const found = firstField(next);
    if (!found) return;
    keeping.current?.();
    keeping.current = keepInView(found.field, found.step);
  });
  useEffect(() => () => keeping.current?.(), []);
}

export function SummaryPanel({
  title,
  lines,
  extra,
  note,
  error,
  action,
  secondary,
}: {
  title: ReactNode;
  lines: ReadonlyArray<SummaryLine>;
  extra?: ReactNode;
  note?: ReactNode;
  error?: ReactNode;
  action: { label: ReactNode; title?: string; disabled?: boolean; onClick(): void };
  secondary?: { label: ReactNode; onClick(): void };
}) {
  const titleId = useId();
  return (
    <aside className="ui-card ui-summary" aria-labelledby={titleId}>
      <h2 className="ui-card-title" id={titleId}>
        {title}
      </h2>
      <div className="ui-summary-lines">
        {lines.map((line, index) => (
          <button key={line.id} type="button" className="ui-summary-line" onClick={() => scrollToStep(line.id)}>
            <StepMark state={line.state} n={index + 1} />
            <span className="ui-summary-label">{line.label}</span>
            <span className="ui-summary-value">{line.value ?? '—'}</span>
          </button>
        ))}
      </div>
      {extra}
      {error ? (
        <p role="alert" className="ui-form-error">
          {error}
        </p>
      ) : note ? (
        <p className="muted">{note}</p>
      ) : null}
      <Button className="ui-btn-block" title={action.title} disabled={action.disabled} onClick={action.onClick}>
        {action.label}
      </Button>
      {secondary ? (
        <Button kind="ghost" className="ui-btn-block" onClick={secondary.onClick}>
          {secondary.label}
        </Button>
      ) : null}
    </aside>
  );
}
