// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useRef, useState } from 'react';
import { createMemoryRouter, Link, RouterProvider } from 'react-router';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { Dialog } from './Dialog';
import { PillSelect, pillFace } from './FilterBar';
import { ChoiceGroup } from './form';
import { useDebounced, useTypeToFocus } from './hooks';
import { UnsavedChangesGuard } from './UnsavedChangesGuard';
import { SummaryPanel, useFocusAfterPick } from './Wizard';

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

describe('Dialog focus', () => {
  /** An opener and its dialog, mounted always (closed by `open`) or only while open. */
  function Opener({ mountedOnlyWhileOpen }: { mountedOnlyWhileOpen: boolean }) {
    const [open, setOpen] = useState(false);
    const [openerShown, setOpenerShown] = useState(true);
    const dialog = (
      <Dialog open={open} onClose={() => setOpen(false)} title="Ödeme al">
        <input aria-label="Tutar" autoFocus />
        <button type="button" onClick={() => setOpenerShown(false)}>
          Açanı kaldır
        </button>
      </Dialog>
    );
    return (
      <>
        {openerShown ? (
          <button type="button" onClick={() => setOpen(true)}>
            Ödeme al
          </button>
        ) : null}
        <button type="button">Başka</button>
        {mountedOnlyWhileOpen ? (open ? dialog : null) : dialog}
      </>
    );
  }

  const escape = () =>
    act(() => {
      fireEvent(screen.getByRole('dialog', { hidden: true }), new Event('cancel', { cancelable: true }));
    });

  it.each([
    ['closed by its owner', false],
    ['unmounted by its owner', true],
  ])('gives the focus back to the control that opened it when %s', (_name, mountedOnlyWhileOpen) => {
    render(<Opener mountedOnlyWhileOpen={mountedOnlyWhileOpen} />);
    const opener = screen.getByRole('button', { name: 'Ödeme al' });
    opener.focus();
    fireEvent.click(opener);
    expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Tutar', hidden: true }));
    escape();
    expect(screen.queryByRole('textbox', { name: 'Tutar', hidden: true })).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('gives the focus to the control after the opener’s place when the opener is gone', () => {
    render(<Opener mountedOnlyWhileOpen={false} />);
    const opener = screen.getByRole('button', { name: 'Ödeme al' });
    opener.focus();
    fireEvent.click(opener);
    fireEvent.click(screen.getByRole('button', { name: 'Açanı kaldır', hidden: true }));
    escape();
    expect(opener.isConnected).toBe(false);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Başka' }));
  });

  /**
   * A ticket's status step as the pane draws it: the step's button sends a
   * request and is disabled while it runs (the browser then drops its focus),
   * and the answer opens a dialog and replaces the step's button, or the form
   * that sent it, by the next step's.
   */
  function Stage({ next, flow }: { next: 'button' | 'none'; flow: boolean }) {
    const [step, setStep] = useState(0);
    const [sending, setSending] = useState(false);
    const [done, setDone] = useState(false);
    return (
      <main>
        <article>
          <h2>#1042 · iPhone 13</h2>
          <section aria-label="Aşama">
            <button type="button" disabled={!flow}>
              Arıza tespiti
            </button>
            <p>{['Teslim alındı', 'Arıza tespiti'][step]}</p>
            {step === 0 ? (
              <form>
                <input aria-label="Not" />
                <button type="button" disabled={sending} onClick={() => setSending(true)}>
                  Aşamayı değiştir
                </button>
              </form>
            ) : next === 'button' ? (
              <button type="button">Onaya gönder</button>
            ) : null}
            <button type="button" disabled>
              Müşteriye bildir
            </button>
          </section>
        </article>
        <button
          type="button"
          onClick={() => {
            setSending(false);
            setStep(1);
            setDone(true);
          }}
        >
          Yanıt geldi
        </button>
        <Dialog open={done} onClose={() => setDone(false)} title="Servis aşaması güncellendi">
          <button type="button" autoFocus>
            Tamam
          </button>
        </Dialog>
      </main>
    );
  }

  /** What the browser does with a focused control that gets disabled: the focus goes to the page, and focusout says so. */
  function dropFocus(control: HTMLButtonElement) {
    expect(control.disabled).toBe(true);
    control.disabled = false;
    control.blur();
    control.disabled = true;
    control.dispatchEvent(new FocusEvent('focusout', { bubbles: true }));
  }

  it('gives the focus of a field removed with the form that sent the request to what took the form’s place', () => {
    render(<Stage next="button" flow />);
    const note = screen.getByRole('textbox', { name: 'Not' });
    note.focus();
    act(() => {
      // The browser tells of a focused element that is being removed while it is still in place.
      note.dispatchEvent(new FocusEvent('focusout', { bubbles: true }));
      screen.getByRole('button', { name: 'Yanıt geldi' }).dispatchEvent(new MouseEvent('click', { bubbles: true }));
    });
    expect(note.isConnected).toBe(false);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Tamam', hidden: true }));
    escape();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Onaya gönder' }));
  });

  it('does not take a control the clerk left by a click beside it for the opener', () => {
    render(<Stage next="button" flow />);
    const node = screen.getByRole('button', { name: 'Arıza tespiti' });
    node.focus();
    act(() => node.blur());
    act(() => {
      screen.getByRole('button', { name: 'Yanıt geldi' }).dispatchEvent(new MouseEvent('click', { bubbles: true }));
    });
    escape();
    expect(document.activeElement).toBe(document.body);
  });

  it.each([
    ['the next step’s button that took its place', 'button' as const, true, 'Onaya gönder'],
    ['the last control before its place when none follows', 'none' as const, true, 'Arıza tespiti'],
    ['the heading of its part of the screen when nothing there takes the focus', 'none' as const, false, null],
  ])('gives the focus of a button that was disabled and replaced to %s', (_name, next, flow, expected) => {
    render(<Stage next={next} flow={flow} />);
    const step = screen.getByRole('button', { name: 'Aşamayı değiştir' });
    step.focus();
    fireEvent.click(step);
    dropFocus(step as HTMLButtonElement);
    expect(document.activeElement).toBe(document.body);
    // The answer comes while the focus is on the page; the owner's click stands in for it.
    act(() => {
      screen.getByRole('button', { name: 'Yanıt geldi' }).dispatchEvent(new MouseEvent('click', { bubbles: true }));
    });
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Tamam', hidden: true }));
    escape();
    expect(step.isConnected).toBe(false);
    if (expected) {
      expect(document.activeElement).toBe(screen.getByRole('button', { name: expected }));
    } else {
      const heading = screen.getByRole('heading', { name: '#1042 · iPhone 13' });
      expect(document.activeElement).toBe(heading);
      expect(heading.tabIndex).toBe(-1);
    }
  });
});

describe('ChoiceGroup keyboard', () => {
  function Group({ initial, disabled }: { initial: 'a' | 'b' | 'c' | null; disabled?: boolean }) {
    const [value, setValue] = useState(initial);
    return (
      <ChoiceGroup<'a' | 'b' | 'c'>
        label="Şube"
        options={[
          { value: 'a', label: 'Merkez' },
          { value: 'b', label: 'Kadıköy' },
          { value: 'c', label: 'Üsküdar' },
        ]}
        value={value}
        onChange={setValue}
        disabled={disabled}
      />
    );
  }
  const radio = (name: string) => screen.getByRole('radio', { name });
  const tabStops = () =>
    screen
      .getAllByRole('radio')
      .filter((r) => r.tabIndex === 0)
      .map((r) => r.textContent);

  it('is one Tab stop: the checked option, else the first', () => {
    const { unmount } = render(<Group initial="b" />);
    expect(screen.getByRole('radiogroup', { name: 'Şube' })).toBeTruthy();
    expect(tabStops()).toEqual(['Kadıköy']);
    unmount();
    render(<Group initial={null} />);
    expect(tabStops()).toEqual(['Merkez']);
  });

  it.each([
    ['ArrowRight', 'Kadıköy', 'Üsküdar'],
    ['ArrowDown', 'Kadıköy', 'Üsküdar'],
    ['ArrowLeft', 'Kadıköy', 'Merkez'],
    ['ArrowUp', 'Kadıköy', 'Merkez'],
    ['ArrowRight', 'Üsküdar', 'Merkez'],
    ['ArrowLeft', 'Merkez', 'Üsküdar'],
    ['Home', 'Üsküdar', 'Merkez'],
    ['End', 'Merkez', 'Üsküdar'],
  ])('%s from %s moves to and chooses %s', (key, from, to) => {
    const values: Record<string, 'a' | 'b' | 'c'> = { Merkez: 'a', Kadıköy: 'b', Üsküdar: 'c' };
    render(<Group initial={values[from]!} />);
    radio(from).focus();
    fireEvent.keyDown(radio(from), { key });
    expect(document.activeElement).toBe(radio(to));
    expect(radio(to).getAttribute('aria-checked')).toBe('true');
    expect(radio(from).getAttribute('aria-checked')).toBe('false');
    expect(tabStops()).toEqual([to]);
  });

  it('leaves Alt with an arrow (history) and other keys alone', () => {
    render(<Group initial="b" />);
    for (const init of [{ key: 'ArrowLeft', altKey: true }, { key: 'ArrowRight', ctrlKey: true }, { key: 'a' }]) {
      const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
      radio('Kadıköy').dispatchEvent(event);
      expect(event.defaultPrevented).toBe(false);
    }
    expect(radio('Kadıköy').getAttribute('aria-checked')).toBe('true');
  });
});

describe('useFocusAfterPick', () => {
  /** A picker whose chosen row is replaced by the next step's fields, as in the wizards. */
  function Wizard() {
    const [picked, setPicked] = useState<string | null>(null);
    useFocusAfterPick(picked ?? '', ['step-device', 'step-faults']);
    return (
      <>
        <section id="step-customer">
          {picked ? (
            <p>{picked}</p>
          ) : (
            <button type="button" onClick={() => setPicked('Ayşe')}>
              Ayşe
            </button>
          )}
          <button type="button" onClick={() => setPicked('Ali')}>
            Ali
          </button>
        </section>
        <section id="step-device">
          <button type="button">Değiştir</button>
          <input aria-label="Model ara" disabled={picked === null} />
        </section>
        <section id="step-faults">
          <button type="button" aria-pressed="false">
            Ekran kırık
          </button>
        </section>
      </>
    );
  }

  it('moves a focus that fell with the replaced row to the next step’s first field', () => {
    render(<Wizard />);
    const row = screen.getByRole('button', { name: 'Ayşe' });
    row.focus();
    fireEvent.click(row);
    expect(document.activeElement).toBe(screen.getByRole('textbox', { name: 'Model ara' }));
  });

  it('leaves a focus that is still somewhere where it is', () => {
    render(<Wizard />);
    const other = screen.getByRole('button', { name: 'Ali' });
    other.focus();
    fireEvent.click(other);
    expect(document.activeElement).toBe(other);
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
