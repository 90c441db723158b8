// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useNewShortcut } from './useNewShortcut';

function Screen({ open, disabled }: { open(): void; disabled: boolean }) {
  useNewShortcut(open, disabled);
  return null;
}

afterEach(() => {
  cleanup();
  document.body.innerHTML = '';
});

function press(init: KeyboardEventInit) {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  document.body.dispatchEvent(event);
  return event;
}

describe('Ctrl/⌘ + N on a screen', () => {
  it.each<[string, KeyboardEventInit, boolean, boolean]>([
    ['Ctrl+N', { key: 'n', ctrlKey: true }, true, true],
    ['Ctrl+Shift+N', { key: 'N', ctrlKey: true, shiftKey: true }, true, true],
    ['⌘+N', { key: 'n', metaKey: true }, true, true],
    ['Ctrl+Alt+N', { key: 'n', ctrlKey: true, altKey: true }, false, false],
    ['N alone', { key: 'n' }, false, false],
    ['Ctrl+M', { key: 'm', ctrlKey: true }, false, false],
  ])('%s opens: %s', (_, init, opens, suppressed) => {
    const open = vi.fn();
    render(<Screen open={open} disabled={false} />);
    const event = press(init);
    expect(open).toHaveBeenCalledTimes(opens ? 1 : 0);
    expect(event.defaultPrevented).toBe(suppressed);
  });

  it('does nothing but keep the browser from acting while writes are blocked', () => {
    const open = vi.fn();
    render(<Screen open={open} disabled />);
    expect(press({ key: 'n', ctrlKey: true }).defaultPrevented).toBe(true);
    expect(open).not.toHaveBeenCalled();
  });

  it('leaves an open dialog alone', () => {
    const open = vi.fn();
    render(<Screen open={open} disabled={false} />);
    const dialog = document.createElement('dialog');
    dialog.setAttribute('open', '');
    document.body.append(dialog);
    press({ key: 'n', ctrlKey: true });
    expect(open).not.toHaveBeenCalled();
  });
});
