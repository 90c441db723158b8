// @vitest-environment jsdom
// The dialog's own hold is tried against a bare mutation, without the program's one-press guard.
// eslint-disable-next-line no-restricted-imports
import { QueryClient, QueryClientProvider, useMutation } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newPaymentChoice, paymentsFromChoice, type PaymentChoice } from '../../domain';
import { amountText } from './amountText';
import { PaymentPicker } from './PaymentPicker';
import { TakePaymentDialog, type TakePaymentDialogProps, type TakenPayment } from './TakePaymentDialog';

afterEach(cleanup);

describe('amountText', () => {
  it.each([
    [12_345, '123,45'],
    [12_300, '123'],
    [12_350, '123,5'],
    [5, '0,05'],
    [0, '0'],
    [123_456_700, '1234567'],
  ])('%i kuruş is written %s', (kurus, text) => {
    expect(amountText(kurus)).toBe(text);
  });
});

function Dialog(props: Partial<TakePaymentDialogProps>) {
  return <TakePaymentDialog onClose={() => {}} onSubmit={() => {}} {...props} />;
}

const amountField = () => screen.getByLabelText(/Tutar \(₺\)/) as HTMLInputElement;
const submitButton = (name = 'Ödeme al') => screen.getByRole('button', { name }) as HTMLButtonElement;

describe('TakePaymentDialog', () => {
  it('opens titled "Ödeme al" with the suggested amount in lira and cash chosen', () => {
    render(<Dialog suggested={12_345} />);
    expect(screen.getByRole('dialog', { name: 'Ödeme al' })).toBeTruthy();
    expect(amountField().value).toBe('123,45');
    expect(document.activeElement).toBe(amountField());
    expect(screen.getByRole('radio', { name: 'Nakit' }).getAttribute('aria-checked')).toBe('true');
    expect(screen.queryByRole('radiogroup', { name: 'Hangi şubenin kasası?' })).toBeNull();
  });

  it.each([
    ['0', 'zero'],
    ['', 'nothing'],
    ['12,345', 'three decimals'],
    ['-5', 'a sign'],
  ])('refuses %j (%s) under the field until the next edit', (typed) => {
    const onSubmit = vi.fn();
    render(<Dialog onSubmit={onSubmit} />);
    fireEvent.change(amountField(), { target: { value: typed } });
    fireEvent.click(submitButton());
    expect(screen.getByText('Geçerli bir tutar girin.')).toBeTruthy();
    expect(amountField().getAttribute('aria-invalid')).toBe('true');
    expect(onSubmit).not.toHaveBeenCalled();
    fireEvent.change(amountField(), { target: { value: '1' } });
    expect(screen.queryByText('Geçerli bir tutar girin.')).toBeNull();
  });

  it('refuses an amount above what one payment may carry, naming the bound under the field', () => {
    const onSubmit = vi.fn();
    render(<Dialog onSubmit={onSubmit} />);
    fireEvent.change(amountField(), { target: { value: '100.000.000,01' } });
    fireEvent.click(submitButton());
    expect(screen.getByText('Tutar en fazla ₺100.000.000 olabilir.')).toBeTruthy();
    expect(amountField().getAttribute('aria-invalid')).toBe('true');
    expect(onSubmit).not.toHaveBeenCalled();
    fireEvent.change(amountField(), { target: { value: '100.000.000' } });
    fireEvent.click(submitButton());
    expect(onSubmit.mock.calls[0]![0]).toEqual({ amount: 10_000_000_000, method: 'cash' });
  });

  it('submits the amount in kuruş and the method, without a till when none is given', () => {
    const onSubmit = vi.fn();
    render(<Dialog title="Tahsilat" suggested={12_300} onSubmit={onSubmit} />);
    fireEvent.click(screen.getByRole('radio', { name: 'Kart' }));
    fireEvent.click(submitButton('Tahsilat'));
    fireEvent.change(amountField(), { target: { value: '1.250,5' } });
    fireEvent.keyDown(amountField(), { key: 'Enter' });
    expect(onSubmit).toHaveBeenCalledTimes(2);
    const [first, second] = onSubmit.mock.calls;
    // Each with the dialog's state it was read from: the clerk's entry.
    expect(first).toEqual([
      { amount: 12_300, method: 'card' },
      null,
      { amount: '123', method: 'card', branchId: null },
    ]);
    expect(second).toEqual([
      { amount: 125_050, method: 'card' },
      null,
      { amount: '1.250,5', method: 'card', branchId: null },
    ]);
  });

  it('asks for the till only with several branches, and holds the submit until one is chosen', () => {
    const onSubmit = vi.fn();
    const branches = [
      { id: 'b1', name: 'Merkez' },
      { id: 'b2', name: 'Beşiktaş' },
    ];
    render(<Dialog suggested={500} branches={branches} onSubmit={onSubmit} />);
    const tills = screen.getByRole('radiogroup', { name: 'Hangi şubenin kasası?' });
    expect(submitButton().disabled).toBe(true);
    fireEvent.click(within(tills).getByRole('radio', { name: 'Beşiktaş' }));
    expect(submitButton().disabled).toBe(false);
    fireEvent.click(submitButton());
    expect(onSubmit).toHaveBeenCalledWith({ amount: 500, method: 'cash' }, 'b2', {
      amount: '5',
      method: 'cash',
      branchId: 'b2',
    });
  });

  it('takes the only branch given without asking', () => {
    const onSubmit = vi.fn();
    render(<Dialog suggested={500} branches={[{ id: 'b1', name: 'Merkez' }]} onSubmit={onSubmit} />);
    expect(screen.queryByRole('radiogroup', { name: 'Hangi şubenin kasası?' })).toBeNull();
    fireEvent.click(submitButton());
    expect(onSubmit).toHaveBeenCalledWith({ amount: 500, method: 'cash' }, 'b1', {
      amount: '5',
      method: 'cash',
      branchId: null,
    });
  });

  it('while pending, disables the submit and ignores closing; shows the caller’s error', () => {
    const onClose = vi.fn();
    const onSubmit = vi.fn();
    const { rerender } = render(<Dialog suggested={500} pending onClose={onClose} onSubmit={onSubmit} />);
    expect(submitButton().disabled).toBe(true);
    fireEvent.keyDown(amountField(), { key: 'Enter' });
    fireEvent(screen.getByRole('dialog'), new Event('cancel', { cancelable: true }));
    fireEvent.click(screen.getByRole('button', { name: 'Kapat' }));
    expect(onClose).not.toHaveBeenCalled();
    expect(onSubmit).not.toHaveBeenCalled();

    rerender(
      <Dialog
        suggested={500}
        pending={false}
        error="Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin."
        onClose={onClose}
      />,
    );
    expect(screen.getByRole('alert').textContent).toBe('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');
    fireEvent.click(screen.getByRole('button', { name: 'Kapat' }));
    expect(onClose).toHaveBeenCalledOnce();
  });
});

/** A request the test settles by hand. */
function deferred() {
  let settle!: { resolve(value: unknown): void; reject(error: unknown): void };
  const promise = new Promise((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

/**
 * The dialog as the repair and account screens hold it: a mutation whose
 * `isPending` reaches the dialog only a render after the click, and a
 * success that closes it with a toast.
 */
function MutationCaller({ send, onToast }: { send(payment: TakenPayment): Promise<unknown>; onToast(): void }) {
  const [open, setOpen] = useState(true);
  const pay = useMutation({ mutationFn: send, retry: false });
  return open ? (
    <TakePaymentDialog
      suggested={500}
      pending={pay.isPending}
      error={pay.isError ? 'Sunucuya ulaşılamadı.' : null}
      onClose={() => setOpen(false)}
      onSubmit={(payment) =>
        pay.mutate(payment, {
          onSuccess: () => {
            onToast();
            setOpen(false);
          },
        })
      }
    />
  ) : null;
}

describe('TakePaymentDialog against a double click', () => {
  it('sends one request for two clicks in the same instant, then the same payment again after a failure', async () => {
    const attempts: Array<ReturnType<typeof deferred>> = [];
    const sentPayments: TakenPayment[] = [];
    const send = (payment: TakenPayment) => {
      sentPayments.push(payment);
      attempts.push(deferred());
      return attempts.at(-1)!.promise;
    };
    const onToast = vi.fn();
    render(
      <QueryClientProvider client={new QueryClient()}>
        <MutationCaller send={send} onToast={onToast} />
      </QueryClientProvider>,
    );
    const button = submitButton();
    fireEvent.click(button);
    fireEvent.click(button);
    fireEvent.keyDown(amountField(), { key: 'Enter' });
    await waitFor(() => expect(sentPayments).toHaveLength(1));
    expect(submitButton().disabled).toBe(true);
    // Closing waits for the request as well.
    fireEvent.click(screen.getByRole('button', { name: 'Kapat' }));
    expect(screen.queryByRole('dialog')).not.toBeNull();

    await act(async () => attempts[0]!.reject(new Error('lost')));
    await waitFor(() => expect(submitButton().disabled).toBe(false));
    expect(screen.getByRole('alert').textContent).toBe('Sunucuya ulaşılamadı.');

    fireEvent.click(submitButton());
    fireEvent.click(submitButton());
    await waitFor(() => expect(sentPayments).toHaveLength(2));
    await act(async () => attempts[1]!.resolve({}));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(sentPayments[1]).toEqual(sentPayments[0]);
    expect(onToast).toHaveBeenCalledOnce();
  });

  it('holds a caller that returns its request’s promise until that settles', async () => {
    const attempt = deferred();
    const onSubmit = vi.fn(() => attempt.promise);
    render(<Dialog suggested={500} onSubmit={onSubmit} />);
    fireEvent.click(submitButton());
    fireEvent.click(submitButton());
    expect(onSubmit).toHaveBeenCalledOnce();
    expect(submitButton().disabled).toBe(true);
    await act(async () => attempt.reject(new Error('lost')));
    expect(submitButton().disabled).toBe(false);
    fireEvent.click(submitButton());
    expect(onSubmit).toHaveBeenCalledTimes(2);
  });

  it('frees the submit with the error of a request that failed before the dialog drew it as pending', async () => {
    // A refusal that arrives at once: the mutation is pending and failed
    // again before its first notice reaches the dialog.
    const sentPayments: TakenPayment[] = [];
    const send = (payment: TakenPayment) => {
      sentPayments.push(payment);
      return Promise.reject(new Error('lost'));
    };
    const onToast = vi.fn();
    render(
      <QueryClientProvider client={new QueryClient()}>
        <MutationCaller send={send} onToast={onToast} />
      </QueryClientProvider>,
    );
    fireEvent.click(submitButton());
    expect(submitButton().disabled).toBe(true);
    // The error and a free button come in the same commit.
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toBe('Sunucuya ulaşılamadı.');
    expect(submitButton().disabled).toBe(false);
    fireEvent.click(submitButton());
    await waitFor(() => expect(sentPayments).toHaveLength(2));
    expect(sentPayments[1]).toEqual(sentPayments[0]);
    expect(onToast).not.toHaveBeenCalled();
  });

  describe('a caller that starts no request', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it('gets the submit back once its pending has not come for a second', () => {
      const onSubmit = vi.fn();
      render(<Dialog suggested={500} pending={false} onSubmit={onSubmit} />);
      fireEvent.click(submitButton());
      fireEvent.click(submitButton());
      expect(onSubmit).toHaveBeenCalledOnce();
      act(() => vi.advanceTimersByTime(1_000));
      expect(submitButton().disabled).toBe(false);
      fireEvent.click(submitButton());
      expect(onSubmit).toHaveBeenCalledTimes(2);
    });
  });
});

/** The picker as a sale would hold it, with the payments its choice gives. */
function PickerHarness({ owed, initial }: { owed: number; initial?: PaymentChoice }) {
  const [choice, setChoice] = useState<PaymentChoice>(initial ?? newPaymentChoice());
  const payments = paymentsFromChoice(choice, owed);
  const paid = payments?.reduce((sum, p) => sum + p.amount, 0) ?? 0;
  return (
    <>
      <PaymentPicker owed={owed} value={choice} onChange={setChoice} credit={owed - paid} />
      <output data-testid="payments">{JSON.stringify(payments)}</output>
    </>
  );
}

const payments = () => JSON.parse(screen.getByTestId('payments').textContent ?? 'null');

describe('PaymentPicker', () => {
  it('proposes the owed amount in cash, and each method or credit maps to its payments', () => {
    render(<PickerHarness owed={12_345} />);
    expect(screen.getByText('Tahsil edilecek')).toBeTruthy();
    expect(screen.getByText('₺123,45')).toBeTruthy();
    const received = screen.getByLabelText('Alınan tutar (₺)') as HTMLInputElement;
    expect(received.value).toBe('123,45');
    expect(received.inputMode).toBe('decimal');
    expect(payments()).toEqual([{ method: 'cash', amount: 12_345 }]);

    fireEvent.click(screen.getByRole('radio', { name: 'Havale/EFT' }));
    expect(payments()).toEqual([{ method: 'transfer', amount: 12_345 }]);

    fireEvent.change(screen.getByLabelText('Alınan tutar (₺)'), { target: { value: '100' } });
    expect(payments()).toEqual([{ method: 'transfer', amount: 10_000 }]);
    fireEvent.change(screen.getByLabelText('Alınan tutar (₺)'), { target: { value: '' } });
    expect(payments()).toEqual([]);
    fireEvent.change(screen.getByLabelText('Alınan tutar (₺)'), { target: { value: 'abc' } });
    expect(payments()).toBeNull();

    fireEvent.click(screen.getByRole('radio', { name: 'Veresiye' }));
    expect(screen.queryByLabelText('Alınan tutar (₺)')).toBeNull();
    expect(payments()).toEqual([]);
  });

  it('says at each field why its amount cannot be paid, and makes no payments of it', () => {
    const errorOf = (label: string) => {
      const field = screen.getByLabelText(label);
      return document.getElementById(field.getAttribute('aria-describedby') ?? '')?.textContent ?? null;
    };
    // A total above what one payment carries cannot be paid at once.
    render(<PickerHarness owed={15_000_000_000} />);
    expect(errorOf('Alınan tutar (₺)')).toBe('Tutar en fazla ₺100.000.000 olabilir.');
    expect(payments()).toBeNull();
    fireEvent.change(screen.getByLabelText('Alınan tutar (₺)'), { target: { value: '1,2,3' } });
    expect(errorOf('Alınan tutar (₺)')).toBe('Geçerli bir tutar girin.');
    fireEvent.change(screen.getByLabelText('Alınan tutar (₺)'), { target: { value: '' } });
    expect(errorOf('Alınan tutar (₺)')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Birden fazla yöntemle öde' }));
    fireEvent.change(screen.getByLabelText('Nakit'), { target: { value: '100.000.000' } });
    fireEvent.change(screen.getByLabelText('Kart'), { target: { value: '50.000.000' } });
    expect(['Nakit', 'Kart', 'Havale/EFT'].map(errorOf)).toEqual([null, null, null]);
    expect(payments()).toEqual([
      { method: 'cash', amount: 10_000_000_000 },
      { method: 'card', amount: 5_000_000_000 },
    ]);
    fireEvent.change(screen.getByLabelText('Havale/EFT'), { target: { value: 'x' } });
    expect(errorOf('Havale/EFT')).toBe('Geçerli bir tutar girin.');
    expect(payments()).toBeNull();
  });

  it('splits over several methods, shows what goes on the account, and turns back to cash', () => {
    render(<PickerHarness owed={30_000} />);
    fireEvent.click(screen.getByRole('button', { name: 'Birden fazla yöntemle öde' }));
    const fields = ['Nakit', 'Kart', 'Havale/EFT'].map((label) => screen.getByLabelText(label) as HTMLInputElement);
    expect(fields.map((f) => f.placeholder)).toEqual(['0', '0', '0']);
    expect(payments()).toEqual([]);
    const creditLine = () => screen.getByText('Veresiye').parentElement!.textContent;
    expect(creditLine()).toBe('Veresiye₺300');

    fireEvent.change(fields[0]!, { target: { value: '100' } });
    fireEvent.change(fields[2]!, { target: { value: '50,5' } });
    expect(payments()).toEqual([
      { method: 'cash', amount: 10_000 },
      { method: 'transfer', amount: 5_050 },
    ]);
    expect(creditLine()).toBe('Veresiye₺149,50');

    // Paying more than owed never shows a negative credit.
    fireEvent.change(fields[1]!, { target: { value: '500' } });
    expect(creditLine()).toBe('Veresiye₺0');
    fireEvent.change(fields[1]!, { target: { value: '5,555' } });
    expect(payments()).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Tek yöntemle öde' }));
    expect(screen.getByRole('radio', { name: 'Nakit' }).getAttribute('aria-checked')).toBe('true');
    expect((screen.getByLabelText('Alınan tutar (₺)') as HTMLInputElement).value).toBe('300');
    expect(payments()).toEqual([{ method: 'cash', amount: 30_000 }]);
  });

  it('uses the caller’s labels', () => {
    render(
      <PaymentPicker
        owed={1_000}
        value={newPaymentChoice()}
        onChange={() => {}}
        credit={0}
        labels={{ owed: 'Ödenecek', credit: 'Borç olarak kalsın', received: 'Ödenen tutar (₺)' }}
      />,
    );
    expect(screen.getByText('Ödenecek')).toBeTruthy();
    expect(screen.getByRole('radio', { name: 'Borç olarak kalsın' })).toBeTruthy();
    expect(screen.getByLabelText('Ödenen tutar (₺)')).toBeTruthy();
  });
});
