// @vitest-environment jsdom
import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { sent } from '../../shell/records/testing/api';
import { DEMO_MERKEZ, standInForEachTest } from '../../shell/records/testing/standIn';
import { renderTradeRoute, settledResults } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const IMEI = '356938035643809';

const api = standInForEachTest();
beforeEach(() => {
  // One branch for new records, so the wizard does not ask.
  localStorage.setItem(`ulmora.formBranch.5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81`, DEMO_MERKEZ);
  vi.stubGlobal('open', vi.fn());
  Object.defineProperty(navigator, 'clipboard', {
    value: { writeText: vi.fn(() => Promise.resolve()) },
    configurable: true,
  });
});
afterEach(() => {
  // Unmounted before the rest is undone, as the shared clean-up would do after it.
  cleanup();
  delete window.__ULMORA__;
  vi.unstubAllGlobals();
});

const saveButton = () => screen.getByRole('button', { name: /^Kaydet/ }) as HTMLButtonElement;
const summary = () => screen.getByRole('heading', { name: 'Özet' }).closest('aside') as HTMLElement;
const purchasePosts = () => sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith('/purchases'));

/** Picks a catalogue model and types the IMEI, as a clerk with a scanner would. */
async function pickDevice(imei = IMEI) {
  fireEvent.change(await screen.findByRole('searchbox', { name: /Model ara/ }), { target: { value: 'iPhone 13' } });
  fireEvent.click((await settledResults(/^Apple iPhone 13/))[0]!);
  fireEvent.change(await screen.findByLabelText('IMEI 1'), { target: { value: imei } });
}

async function goOnWithoutSeller() {
  fireEvent.click(await screen.findByRole('button', { name: 'Satıcısız devam et' }));
  const dialog = await screen.findByRole('dialog', { name: 'Satıcı seçilmedi' });
  fireEvent.click(within(dialog).getByRole('button', { name: 'Yine de devam et' }));
  expect(await screen.findByText('Satıcı kaydedilmeyecek.')).toBeTruthy();
}

function fillDetailsAndPrice(buy = '8000') {
  fireEvent.click(screen.getByRole('radio', { name: 'İkinci el' }));
  fireEvent.click(screen.getByRole('radio', { name: /Kusursuz/ }));
  fireEvent.change(screen.getByRole('textbox', { name: 'Alış fiyatı' }), { target: { value: buy } });
}

/** The desktop host's bridge, answering `edevlet_get` like the portal does for a registered IMEI. */
function desktopPortal(durum: string) {
  const calls: Array<{ url: string; session: string | null }> = [];
  window.__ULMORA__ = {
    desktop: true,
    invoke: async (command, args) => {
      if (command !== 'edevlet_get') throw new Error(`unexpected ${command}`);
      const { url, session } = args as { url: string; session: string | null };
      calls.push({ url, session });
      const imei = new URL(url).searchParams.get('txtImei');
      const body =
        calls.length === 1
          ? { TURKIYESESSIONID: 'sess1', return: true, login: 0, data: { asyncFinished: false, resultCode: 4 } }
          : {
              TURKIYESESSIONID: 'sess2',
              return: true,
              login: 0,
              data: {
                asyncFinished: true,
                resultCode: 0,
                imei,
                durum,
                markaModel: 'Marka: Apple, Pazar Adı: iPhone 13',
                kaynak: 'İthalat',
              },
            };
      return { status: 200, body: JSON.stringify(body) };
    },
  };
  return calls;
}

describe('device purchase: the e-Devlet check', () => {
  it('in a plain browser marks the check failed and takes a hand mark after the portal’s page is opened; a stolen mark blocks saving', async () => {
    renderTradeRoute('/deals/purchase/new');
    await goOnWithoutSeller();
    await pickDevice();
    expect(await screen.findByText(/e-Devlet cevap vermedi/)).toBeTruthy();
    fillDetailsAndPrice();
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    expect(within(summary()).getByText('İşaretlenmedi')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'e-Devlet’i aç' }));
    expect(navigator.clipboard.writeText).toHaveBeenCalledWith(IMEI);
    expect(window.open).toHaveBeenCalledWith('https://www.turkiye.gov.tr/imei-sorgulama', '_blank', 'noopener');
    expect(screen.getByText(/IMEI kopyalandı/)).toBeTruthy();

    const stolen = screen.getByRole('button', { name: 'Çalıntı / kayıp' });
    fireEvent.click(stolen);
    expect(stolen.getAttribute('aria-pressed')).toBe('true');
    expect(saveButton().disabled).toBe(true);
    expect(within(summary()).getByRole('alert').textContent).toBe('Çalıntı/kayıp bildirimi olan cihaz alınamaz.');

    fireEvent.click(stolen);
    expect(saveButton().disabled).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Kayıtlı' }));
    expect(within(summary()).getAllByText('Kayıtlı').length).toBeGreaterThan(0);
    expect(sent.some((r) => r.url.pathname.endsWith('/imei-checks'))).toBe(false);
  });

  it('in the desktop host queries the portal, stores the check and buys with its query id, without a seller', async () => {
    const calls = desktopPortal('İthalat yoluyla kaydedilen IMEI');
    const view = renderTradeRoute('/deals/purchase/new');
    await goOnWithoutSeller();
    await pickDevice();
    expect(await screen.findByText('e-Devlet: Apple · iPhone 13')).toBeTruthy();
    expect(calls.map((c) => c.session)).toEqual([null, 'sess1']);
    expect(calls[1]!.url).toContain('&async=1');
    const stored = sent.find((r) => r.url.pathname.endsWith('/imei-checks'));
    expect(stored?.body).toMatchObject({
      branchId: DEMO_MERKEZ,
      imei: IMEI,
      statusText: 'İthalat yoluyla kaydedilen IMEI',
      source: 'İthalat',
      providerDate: null,
    });

    fillDetailsAndPrice();
    fireEvent.change(screen.getByRole('textbox', { name: 'Satış (etiket) fiyatı' }), { target: { value: '9.500' } });
    expect(within(summary()).getByText('₺1.500')).toBeTruthy(); // the expected profit
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    await waitFor(() => expect(view.path()).toMatch(/^\/stock\/devices\/[0-9a-f-]{36}$/));

    const body = purchasePosts()[0]!.body as Record<string, unknown>;
    expect(body).not.toHaveProperty('contactId');
    expect(body).toMatchObject({
      branchId: DEMO_MERKEZ,
      price: 800000,
      payments: [{ method: 'cash', amount: 800000 }],
      edevletResult: 'registered',
      edevletResults: [{ imei: IMEI, result: 'registered', queryId: expect.stringMatching(/^[0-9a-f-]{36}$/) }],
      details: { condition: 'flawless', refurbished: false, origin: 'tr', listPrice: 950000 },
    });
  });

  it('holds the save back while a check runs', async () => {
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    window.__ULMORA__ = {
      desktop: true,
      invoke: async () => {
        await held;
        return { status: 500, body: '' };
      },
    };
    renderTradeRoute('/deals/purchase/new');
    await goOnWithoutSeller();
    await pickDevice();
    fillDetailsAndPrice();
    expect(await screen.findByText('e-Devlet sorgulanıyor…')).toBeTruthy();
    expect(within(summary()).getByText('e-Devlet sorgusu bitmeden kaydedilemez.')).toBeTruthy();
    expect(saveButton().disabled).toBe(true);
    release();
    await waitFor(() => expect(saveButton().disabled).toBe(false));
  });
});

describe('device purchase: seller and payment', () => {
  it('refuses an invalid national id of a seller without a stored one, and payments above the price', async () => {
    const created = await api.call('POST', '/v1/shops/5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81/contacts', {
      name: 'Kemal Satıcı',
      phone: '05329998877',
    });
    const view = renderTradeRoute(`/deals/purchase/new?contactId=${created.body.contact?.id ?? created.body.id}`);
    const field = await screen.findByRole('textbox', { name: 'TC kimlik no' });
    await pickDevice();
    fillDetailsAndPrice('1000');
    fireEvent.change(field, { target: { value: '12345678901' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Ödenen' }), { target: { value: '1200' } });
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    expect(await screen.findByText('TC kimlik no geçersiz')).toBeTruthy();
    expect(screen.getByText('Girilen ödeme toplamdan ₺200 fazla. Tutarı düzeltin.')).toBeTruthy();
    expect(
      within(summary())
        .getByRole('button', { name: /Satıcı/ })
        .querySelector('.ui-step-bad'),
    ).toBeTruthy();
    expect(purchasePosts()).toHaveLength(0);

    fireEvent.change(field, { target: { value: '10000000146' } });
    fireEvent.click(screen.getByRole('radio', { name: 'Cariye' }));
    fireEvent.click(saveButton());
    await waitFor(() => expect(view.path()).toMatch(/^\/stock\/devices\//));
    expect(purchasePosts()[0]!.body).toMatchObject({ nationalId: '10000000146', payments: [], price: 100000 });
  });

  it('without a seller takes only a price within the bound and paid in full, and says so on the page', async () => {
    const errorOf = (field: HTMLElement) =>
      document.getElementById(field.getAttribute('aria-describedby') ?? '')?.textContent ?? null;
    const sellerBad = () =>
      within(summary())
        .getByRole('button', { name: /Satıcı/ })
        .querySelector('.ui-step-bad') !== null;
    const view = renderTradeRoute('/deals/purchase/new');
    await goOnWithoutSeller();
    await pickDevice();
    expect(await screen.findByText(/e-Devlet cevap vermedi/)).toBeTruthy();
    fillDetailsAndPrice('100.000.000,01');
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    const buy = screen.getByRole('textbox', { name: 'Alış fiyatı' });
    expect(errorOf(buy)).toBe('Tutar en fazla ₺100.000.000 olabilir.');

    fireEvent.change(buy, { target: { value: '1000' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Ödenen' }), { target: { value: '400' } });
    expect(screen.getByText('Borç kalacaksa satıcı seçin.')).toBeTruthy();
    expect(sellerBad()).toBe(true);
    fireEvent.click(saveButton());
    expect(screen.getAllByText('Borç kalacaksa satıcı seçin.')).toHaveLength(1);
    fireEvent.click(screen.getByRole('radio', { name: 'Cariye' }));
    expect(screen.getByText('Borç kalacaksa satıcı seçin.')).toBeTruthy();
    fireEvent.click(saveButton());
    expect(purchasePosts()).toHaveLength(0);

    fireEvent.click(screen.getByRole('radio', { name: 'Nakit' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Ödenen' }), { target: { value: '1000' } });
    expect(screen.queryByText('Borç kalacaksa satıcı seçin.')).toBeNull();
    expect(sellerBad()).toBe(false);
    fireEvent.click(saveButton());
    await waitFor(() => expect(view.path()).toMatch(/^\/stock\/devices\//));
    expect(purchasePosts()).toHaveLength(1);
    expect(purchasePosts()[0]!.body).toMatchObject({ price: 100000, payments: [{ method: 'cash', amount: 100000 }] });
  });

  it('from a first-time seller, answer lost and pressed again unchanged, lands on the unit bought once', async () => {
    const shop = '/v1/shops/5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81';
    const created = await api.call('POST', `${shop}/contacts`, { name: 'İlk Kez Satan', phone: '05327776655' });
    const contactId = created.body.contact.id as string;
    const view = renderTradeRoute(`/deals/purchase/new?contactId=${contactId}`);
    fireEvent.change(await screen.findByRole('textbox', { name: 'TC kimlik no' }), {
      target: { value: '10000000146' },
    });
    await pickDevice();
    expect(await screen.findByText(/e-Devlet cevap vermedi/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'e-Devlet’i aç' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Kayıtlı' }));
    fillDetailsAndPrice('1000');
    await waitFor(() => expect(saveButton().disabled).toBe(false));

    // The API books the purchase and stores the seller's number; the answer never arrives.
    await api.failNext({ path: `${shop}/purchases`, method: 'POST', loseAnswer: true });
    fireEvent.click(saveButton());
    expect(
      await within(summary()).findByText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.'),
    ).toBeTruthy();
    // The seller, read again, now has the number stored: the wizard no longer asks for it.
    await waitFor(() => expect(screen.queryByRole('textbox', { name: 'TC kimlik no' })).toBeNull());

    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    await waitFor(() => expect(view.path()).toMatch(/^\/stock\/devices\//));
    const [first, again] = purchasePosts();
    expect(purchasePosts()).toHaveLength(2);
    expect(again!.body).toEqual(first!.body);
    expect(again!.headers['Idempotency-Key']).toBe(first!.headers['Idempotency-Key']);
    const seller = await api.call('GET', `${shop}/contacts/${contactId}`);
    expect(seller.body.purchases).toHaveLength(1);
  });
});
