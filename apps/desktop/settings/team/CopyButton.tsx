import { useEffect, useRef, useState } from 'react';
import { Button } from '../../shell';
import { settingsTexts } from '../settingsTexts';

/** Copies a text to the clipboard and says so for a moment; a refused write changes nothing. */
export function CopyButton({ text, autoFocus }: { text: string; autoFocus?: boolean }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = () => {
    // Started inside a promise, so a page without a clipboard fails quietly as a refusal does.
    Promise.resolve()
      .then(() => navigator.clipboard.writeText(text))
      .then(() => {
        setCopied(true);
        clearTimeout(timer.current);
        timer.current = setTimeout(() => setCopied(false), 1_500);
      })
      .catch(() => undefined);
  };
  return (
    <Button kind="second" autoFocus={autoFocus} onClick={copy}>
      {copied ? settingsTexts.copied : settingsTexts.copy}
    </Button>
  );
}
