// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { sent } from '../../shell/records/testing/api';
import { renderInShop } from '../../shell/records/testing/render';
import { startStandIn, type RunningStandIn } from '../../shell/records/testing/standIn';
import { demoTicket } from '../testing';
import { LockInput, type LockValue } from './LockInput';
import { PASSCODE_REVEAL_MS, PasscodeCard } from './PasscodeCard';
import { PatternPad } from './PatternPad';
import { patiently } from '../../shell/testing/patience';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

afterEach(cleanup);

function Pad({ onValue }: { onValue?: (value: string) => void }) {
  const [value, setValue] = useState('');
  return (
    <PatternPad
      value={value}
      onChange={(next) => {
        onValue?.(next);
        setValue(next);
      }}
    />
  );
}

/** Drags over the points (pad units; the pad is drawn 240 px a side at the page's origin). */
function drag(points: Array<[number, number]>) {
  const pad = screen.getByRole('img');
  const [first, ...rest] = points;
  fireEvent.pointerDown(pad, { pointerId: 1, clientX: first![0], clientY: first![1] });
  for (const [x, y] of rest) fireEvent.pointerMove(pad, { pointerId: 1, clientX: x, clientY: y });
  fireEvent.pointerUp(pad, { pointerId: 1 });
  return pad.getAttribute('aria-label');
}

describe('the pattern pad', () => {
  it.each<[string, Array<[number, number]>, string]>([
    [
      'across the top row, the middle dot skipped by the pointer',
      [
        [40, 40],
        [200, 40],
      ],
      'Desen: 1-2-3',
    ],
    [
      'corner to corner takes the centre',
      [
        [40, 40],
        [200, 200],
      ],
      'Desen: 1-5-9',
    ],
    [
      'back over a dot already taken adds nothing',
      [
        [40, 40],
        [120, 40],
        [40, 40],
        [40, 120],
      ],
      'Desen: 1-2-4',
    ],
    [
      'a middle dot already taken is not taken again',
      [
        [120, 40],
        [40, 40],
        [200, 40],
      ],
      'Desen: 2-1-3',
    ],
    ['30 units from a centre takes the dot', [[70, 40]], 'Desen: 1'],
    ['31 units from it does not', [[71, 40]], 'Desen'],
  ])('%s', (_name, points, label) => {
    render(<Pad />);
    expect(drag(points)).toBe(label);
  });

  it('starts a new pattern at once when pressed again', () => {
    const values: string[] = [];
    render(<Pad onValue={(v) => values.push(v)} />);
    drag([
      [40, 40],
      [40, 200],
    ]);
    values.length = 0;
    drag([[200, 200]]);
    expect(values).toEqual(['', '9']);
  });

  it('only shows a value when it has no change handler', () => {
    render(<PatternPad value="1-4-7-8" />);
    expect(drag([[200, 40]])).toBe('Desen: 1-4-7-8');
  });
});

function Lock({
  category,
  start = null,
  stored = false,
}: {
  category: string;
  start?: LockValue | null;
  stored?: boolean;
}) {
  const [value, setValue] = useState<LockValue | null>(start);
  return (
    <>
      <LockInput category={category} value={value} onChange={setValue} stored={stored} />
      <output>{JSON.stringify(value)}</output>
    </>
  );
}

describe('the lock input', () => {
  it.each<[string, string[]]>([
    ['phone', ['Yok', 'PIN', 'Şifre', 'Desen']],
    ['smartwatch', ['Yok', 'PIN']],
    ['earbuds', []],
  ])('offers a %s the kinds it allows', (category, kinds) => {
    render(<Lock category={category} />);
    expect(screen.queryAllByRole('radio').map((r) => r.textContent)).toEqual(kinds);
  });

  it('drops letters typed into a PIN, keeps every character of a password', () => {
    render(<Lock category="phone" />);
    fireEvent.click(screen.getByRole('radio', { name: 'PIN' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'PIN' }), { target: { value: '12a3b4' } });
    expect(screen.getByRole('status').textContent).toBe('{"kind":"pin","value":"1234"}');
    fireEvent.click(screen.getByRole('radio', { name: 'Şifre' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Şifre' }), { target: { value: 'a b-1!' } });
    expect(screen.getByRole('status').textContent).toBe('{"kind":"password","value":"a b-1!"}');
    fireEvent.click(screen.getByRole('radio', { name: 'Yok' }));
    expect(screen.getByRole('status').textContent).toBe('null');
  });

  it('says that a stored lock stays while nothing new is typed', () => {
    render(<Lock category="phone" start={{ kind: 'pin', value: '' }} stored />);
    expect(screen.getByText('Kayıtlı kilit korunuyor. Değiştirmek için yenisini girin.')).toBeTruthy();
    expect(screen.getByRole('textbox', { name: 'PIN' }).getAttribute('placeholder')).toBe(
      'Kayıtlı (değiştirmek için yazın)',
    );
  });

  it('shows a lock of a kind the device does not allow as "Yok"', () => {
    render(<Lock category="smartwatch" start={{ kind: 'pattern', value: '1-2-3-4' }} />);
    expect(screen.getByRole('radio', { name: 'Yok' }).getAttribute('aria-checked')).toBe('true');
  });
});

describe('the passcode card', () => {
  let api: RunningStandIn;
  beforeAll(async () => {
    api = await startStandIn();
  });
  afterAll(() => api.stop());
  beforeEach(async () => {
    await api.reset();
    sent.length = 0;
    localStorage.clear();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('shows a PIN for one minute, copies it, and starts afresh when shown again; nothing is kept', async () => {
    const ticket = await demoTicket(api, 'ticket with a PIN', (r) => r.passcodeKind === 'pin');
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const { queryClient } = renderInShop((shopId) => <PasscodeCard shopId={shopId} repairId={ticket.id} kind="pin" />);
    expect(await screen.findByRole('heading', { name: 'Cihaz şifresi · PIN' })).toBeTruthy();
    // From here the clock moves only when the test moves it (vi.waitFor moves
    // it one step per look), so the minute and the "copied" moment hold
    // however slowly a loaded machine gets there.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const look = patiently;
    fireEvent.click(screen.getByRole('button', { name: 'Göster' }));
    const value = await vi.waitFor(() => screen.getByText(/^\d{4,16}$/), look);
    fireEvent.click(screen.getByRole('button', { name: 'Kopyala' }));
    expect(await vi.waitFor(() => screen.getByRole('button', { name: 'Kopyalandı' }), look)).toBeTruthy();
    expect(writeText).toHaveBeenCalledWith(value.textContent);

    act(() => vi.advanceTimersByTime(PASSCODE_REVEAL_MS - 1_000));
    expect(screen.getByText(value.textContent!)).toBeTruthy();
    act(() => vi.advanceTimersByTime(1_000));
    expect(screen.queryByText(value.textContent!)).toBeNull();
    expect(screen.getByRole('button', { name: 'Göster' })).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Göster' }));
    expect(await vi.waitFor(() => screen.getByRole('button', { name: 'Kopyala' }), look)).toBeTruthy();
    const cached = JSON.stringify(
      queryClient
        .getQueryCache()
        .getAll()
        .map((q) => q.state.data),
    );
    expect(cached).not.toContain(value.textContent);
    expect(JSON.stringify({ ...localStorage })).not.toContain(value.textContent);
  });

  it('draws a pattern read-only with its dots, and hides it on request', async () => {
    const ticket = await demoTicket(api, 'ticket with a pattern', (r) => r.passcodeKind === 'pattern');
    renderInShop((shopId) => <PasscodeCard shopId={shopId} repairId={ticket.id} kind="pattern" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Göster' }));
    const pad = await screen.findByRole('img', { name: /^Desen: / });
    const dots = pad.getAttribute('aria-label')!.slice('Desen: '.length).split('-');
    expect(screen.getByText(dots.join(' → '))).toBeTruthy();
    expect(pad.getAttribute('width')).toBe('150');
    fireEvent.click(screen.getByRole('button', { name: 'Gizle' }));
    expect(screen.queryByRole('img')).toBeNull();
  });

  it('leaves the card hidden with the refusal, ready to try again', async () => {
    const ticket = await demoTicket(api, 'ticket with a PIN', (r) => r.passcodeKind === 'pin');
    await api.failNext({ path: '/v1/shops/*/repairs/*/passcode', status: 403, code: 'forbidden' });
    renderInShop((shopId) => <PasscodeCard shopId={shopId} repairId={ticket.id} kind="pin" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Göster' }));
    expect(await screen.findByText('Bu işlem için yetkiniz yok.')).toBeTruthy();
    await waitFor(() =>
      expect((screen.getByRole('button', { name: 'Göster' }) as HTMLButtonElement).disabled).toBe(false),
    );
  });
});
