// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useRef, useState } from 'react';
import { createMemoryRouter, Link, RouterProvider } from 'react-router';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { Dialog } from './Dialog';
import { PillSelect, pillFace } from './FilterBar';
import { useDebounced, useTypeToFocus } from './hooks';
import { UnsavedChangesGuard } from './UnsavedChangesGuard';
import { SummaryPanel } from './Wizard';

beforeAll(() => {
  // jsdom has the dialog element but not its modal methods.
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.setAttribute('open', '');
  };
  HTMLDialogElement.prototype.close ??= function (this: HTMLDialogElement) {
    this.removeAttribute('open');
  };
});

afterEach(cleanup);

describe('Dialog', () => {
  it('asks its owner on Escape and stays open when the owner ignores it', () => {
    const onClose = vi.fn();
    render(
      <Dialog open onClose={onClose} title="Ödeme al">
        <p>İçerik</p>
      </Dialog>,
    );
    const dialog = screen.getByRole('dialog', { hidden: true });
    fireEvent(dialog, new Event('cancel', { cancelable: true }));
    expect(onClose).toHaveBeenCalledOnce();
    expect(dialog.hasAttribute('open')).toBe(true);
    expect(screen.getByText('İçerik')).toBeTruthy();
  });

  it('has its content only while open and a close button named "Kapat"', () => {
    const onClose = vi.fn();
    const { rerender } = render(<Dialog open={false} onClose={onClose} title="T" children={<p>İçerik</p>} />);
    expect(screen.queryByText('İçerik')).toBeNull();
    rerender(<Dialog open onClose={onClose} title="T" children={<p>İçerik</p>} />);
    fireEvent.click(screen.getByRole('button', { name: 'Kapat', hidden: true }));
    expect(onClose).toHaveBeenCalledOnce();
  });
});

describe('PillSelect', () => {
  it.each([
    ['its own short text', { value: 'newest', label: 'En yeni kayıtlar', short: 'Yeni' }, 'Yeni'],
    ['the shared short text of its value', { value: 'lowStock', label: 'Stoğu azalanlar' }, 'Stoğu az'],
    ['its label when neither exists', { value: 'nameAsc', label: 'Ad: A–Z' }, 'Ad: A–Z'],
  ])('shows %s on its face', (_name, option, face) => {
    expect(pillFace(option)).toBe(face);
  });

  it('names the chosen option in its tooltip and chooses through the native drop-down', () => {
    const onChange = vi.fn();
    render(
      <PillSelect
        label="Sırala"
        value="newest"
        onChange={onChange}
        options={[
          { value: 'newest', label: 'En yeni' },
          { value: 'oldest', label: 'En eski' },
        ]}
      />,
    );
    const select = screen.getByRole('combobox', { name: 'Sırala' });
    expect(select.parentElement?.getAttribute('title')).toBe('Sırala: En yeni');
    fireEvent.change(select, { target: { value: 'oldest' } });
    expect(onChange).toHaveBeenCalledWith('oldest');
  });
});

describe('SummaryPanel', () => {
  it('scrolls to the step a line names, up to its first "#"', () => {
    const step = document.createElement('section');
    step.id = 'step-device';
    step.scrollIntoView = vi.fn();
    document.body.append(step);
    render(
      <SummaryPanel
        title="Özet"
        lines={[{ id: 'step-device#imei2', label: 'Cihaz', state: 'todo' }]}
        action={{ label: 'Kaydet', onClick: () => undefined }}
      />,
    );
    const line = screen.getByRole('button', { name: /Cihaz/ });
    expect(line.textContent).toContain('—');
    fireEvent.click(line);
    expect(step.scrollIntoView).toHaveBeenCalledWith({ behavior: 'smooth', block: 'start' });
    step.remove();
  });
});

function SearchPage() {
  const box = useRef<HTMLInputElement>(null);
  const [open, setOpen] = useState(false);
  useTypeToFocus(box);
  return (
    <div>
      <input ref={box} aria-label="Ara" />
      <input aria-label="Not" />
      <button type="button" onClick={() => setOpen(true)}>
        Aç
      </button>
      <dialog open={open}>
        <button type="button">İçeride</button>
      </dialog>
    </div>
  );
}

describe('useTypeToFocus', () => {
  const box = () => screen.getByRole('textbox', { name: 'Ara' });

  it('moves the focus to the search box on a printable key typed outside fields', () => {
    render(<SearchPage />);
    fireEvent.keyDown(document.body, { key: 'ş' });
    expect(document.activeElement).toBe(box());
  });

  it.each([
    ['a key typed with Ctrl', { key: 'a', ctrlKey: true }],
    ['a key typed with Alt', { key: 'a', altKey: true }],
    ['a key that is not a character', { key: 'ArrowDown' }],
  ])('ignores %s', (_name, init) => {
    render(<SearchPage />);
    fireEvent.keyDown(document.body, init);
    expect(document.activeElement).not.toBe(box());
  });

  it('ignores keys typed into another field and while a dialog is open', () => {
    render(<SearchPage />);
    const note = screen.getByRole('textbox', { name: 'Not' });
    note.focus();
    fireEvent.keyDown(note, { key: 'a' });
    expect(document.activeElement).toBe(note);
    note.blur();
    fireEvent.click(screen.getByRole('button', { name: 'Aç' }));
    fireEvent.keyDown(document.body, { key: 'a' });
    expect(document.activeElement).not.toBe(box());
  });
});

describe('useDebounced', () => {
  it('gives the value once it stayed unchanged for 300 ms', () => {
    vi.useFakeTimers();
    function Probe({ value }: { value: string }) {
      return <output>{useDebounced(value)}</output>;
    }
    const { rerender } = render(<Probe value="a" />);
    rerender(<Probe value="ab" />);
    act(() => vi.advanceTimersByTime(299));
    expect(screen.getByRole('status').textContent).toBe('a');
    rerender(<Probe value="abc" />);
    act(() => vi.advanceTimersByTime(299));
    expect(screen.getByRole('status').textContent).toBe('a');
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole('status').textContent).toBe('abc');
    vi.useRealTimers();
  });
});

describe('UnsavedChangesGuard', () => {
  function Form() {
    return (
      <>
        <UnsavedChangesGuard when />
        <Link to="/repairs?view=ready">Hazırlar</Link>
        <Link to="/contacts">Kişiler</Link>
      </>
    );
  }

  function setup() {
    const router = createMemoryRouter(
      [
        { path: '/repairs', element: <Form /> },
        { path: '/contacts', element: <p>Kişiler sayfası</p> },
      ],
      { initialEntries: ['/repairs'] },
    );
    render(<RouterProvider router={router} />);
    return router;
  }

  it('lets a change of the query string alone pass', async () => {
    const router = setup();
    await act(async () => fireEvent.click(screen.getByRole('link', { name: 'Hazırlar' })));
    expect(router.state.location.search).toBe('?view=ready');
    expect(screen.queryByText('Kaydedilmemiş bilgiler var')).toBeNull();
  });

  it('holds a move to another path until the user answers', async () => {
    const router = setup();
    await act(async () => fireEvent.click(screen.getByRole('link', { name: 'Kişiler' })));
    expect(screen.getByText('Kaydedilmemiş bilgiler var')).toBeTruthy();
    expect(router.state.location.pathname).toBe('/repairs');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Forma dön', hidden: true })));
    expect(router.state.location.pathname).toBe('/repairs');
    await act(async () => fireEvent.click(screen.getByRole('link', { name: 'Kişiler' })));
    await act(async () =>
      fireEvent.click(screen.getByRole('button', { name: 'Çık, bilgiler silinsin', hidden: true })),
    );
    expect(router.state.location.pathname).toBe('/contacts');
  });
});
