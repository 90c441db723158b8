import { createContext, useContext, useEffect } from 'react';

/**
 * Counts the dialogs open on a page that shows a record, so that the page,
 * when the record can no longer be read, can tell the clerk that what he
 * had open on it was closed.
 */
export interface OpenForms {
  /** Marks one dialog open; the returned function marks it closed. */
  open(): () => void;
}

export const OpenFormsContext = createContext<OpenForms | null>(null);

/** Marks the calling dialog open, while `open` holds, on the record page around it (if any). */
export function useMarkOpenForm(open: boolean): void {
  const forms = useContext(OpenFormsContext);
  useEffect(() => {
    if (open && forms) return forms.open();
  }, [open, forms]);
}
