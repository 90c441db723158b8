// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { DeviceModel } from '../../domain';
import {
  devicePickToRequest,
  newDevicePick,
  type DevicePick,
  type KnownDevice,
  type PickedIdentifier,
} from './devicePick';
import { DevicePicker, ModelPicker } from './DevicePicker';
import { IdentifierFields, SERIAL_LOOKUP_WAIT_MS } from './IdentifierFields';
import { fetchRepair } from './repairs';
import { sent } from './testing/api';
import { renderInShop } from './testing/render';
import { settledResult } from './testing/results';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from './testing/standIn';

vi.mock('../api/api', () => import('./testing/api'));

const api = standInForEachTest();

/** A valid IMEI: the 14 digits and their Luhn check digit. */
function imei(body14: string): string {
  let sum = 0;
  for (let i = 0; i < 14; i++) {
    let d = Number(body14[13 - i]);
    if (i % 2 === 0) d *= 2;
    sum += d > 9 ? d - 9 : d;
  }
  return body14 + String((10 - (sum % 10)) % 10);
}

async function catalogueModel(name: string): Promise<DeviceModel> {
  const answer = await api.call('GET', `/v1/shops/${DEMO_SHOP}/models?q=${encodeURIComponent(name)}`);
  const model = (answer.body.models as DeviceModel[]).find((m) => `${m.brand} ${m.name}` === name);
  if (!model) throw new Error(`no model ${name}`);
  return model;
}

let lastRepairId = '';

/** A new customer who brought in a phone with the given IMEI once. */
async function customerWithPhone(imeiValue: string) {
  const contact = await api.call('POST', `/v1/shops/${DEMO_SHOP}/contacts`, {
    name: 'Deneme Müşteri',
    phone: '',
    email: '',
  });
  const model = await catalogueModel('Apple iPhone 13 Pro');
  const repair = await api.call('POST', `/v1/shops/${DEMO_SHOP}/repairs`, {
    branchId: DEMO_MERKEZ,
    contactId: contact.body.contact.id,
    item: {
      modelId: model.id,
      category: 'phone',
      attributes: { storageGb: 256, color: 'Grafit' },
      identifiers: [{ kind: 'imei', value: imeiValue }],
    },
    faults: ['battery'],
  });
  if (repair.status >= 300) throw new Error(`repair refused: ${JSON.stringify(repair.body)}`);
  lastRepairId = repair.body.repair.id as string;
  const found = await api.call('GET', `/v1/shops/${DEMO_SHOP}/items/lookup?identifier=${imeiValue}`);
  return {
    contactId: contact.body.contact.id as string,
    device: repair.body.repair.device as string,
    itemId: found.body.item.id as string,
  };
}

const lookups = () =>
  sent.filter((r) => r.url.pathname.endsWith('/items/lookup')).map((r) => r.url.searchParams.get('identifier'));
const resultRows = () => screen.queryAllByRole('button').filter((b) => b.classList.contains('rec-result'));

function PickerHarness({
  contactId = null,
  onPick,
}: {
  contactId?: string | null;
  onPick?: (pick: DevicePick) => void;
}) {
  const [pick, setPick] = useState<DevicePick>(newDevicePick());
  return (
    <>
      <DevicePicker
        shopId={DEMO_SHOP}
        contactId={contactId}
        value={pick}
        onChange={(next) => {
          setPick(next);
          onPick?.(next);
        }}
      />
      <output data-testid="request">{JSON.stringify(devicePickToRequest(pick))}</output>
    </>
  );
}

const request = () => JSON.parse(screen.getByTestId('request').textContent ?? 'null');

describe('ModelPicker', () => {
  it('lists models with their category and storage, marks the shop’s own and pages with "…"', async () => {
    renderInShop(() => <ModelPicker shopId={DEMO_SHOP} onPick={() => {}} />);
    const more = await screen.findByRole('button', { name: '…' });
    const firstPage = resultRows().length;
    fireEvent.click(more);
    await waitFor(() => expect(resultRows().length).toBeGreaterThan(firstPage));

    fireEvent.change(screen.getByRole('searchbox', { name: /Model ara/ }), { target: { value: 'iphone 13 pro' } });
    const row = await screen.findByRole('button', { name: /Apple iPhone 13 Pro/ });
    expect(row.textContent).toContain('Telefon · 128 GB / 256 GB / 512 GB / 1 TB');
    expect(within(row).queryByText('İşletmeye özel')).toBeNull();

    fireEvent.change(screen.getByRole('searchbox', { name: /Model ara/ }), { target: { value: 'reeder' } });
    const own = await screen.findByRole('button', { name: /Reeder P13 Blue Max/ });
    expect(within(own).getByText('İşletmeye özel')).toBeTruthy();

    fireEvent.change(screen.getByRole('searchbox', { name: /Model ara/ }), { target: { value: 'qqzzx' } });
    expect(await screen.findByText('Bu aramada model bulunamadı.')).toBeTruthy();
  });

  it('picks the single match of a scan at once', async () => {
    const onPick = vi.fn();
    renderInShop(() => <ModelPicker shopId={DEMO_SHOP} onPick={onPick} />);
    const box = await screen.findByRole('searchbox', { name: /Model ara/ });
    fireEvent.change(box, { target: { value: 'P13 Blue' } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() =>
      expect(onPick).toHaveBeenCalledWith(expect.objectContaining({ brand: 'Reeder', name: 'P13 Blue Max' })),
    );
    expect(onPick).toHaveBeenCalledOnce();
  });

  it('adds a missing model in the dialog, holding the dialog open while the request runs, and picks it', async () => {
    const onPick = vi.fn();
    renderInShop(() => <ModelPicker shopId={DEMO_SHOP} onPick={onPick} />);
    fireEvent.change(await screen.findByRole('searchbox', { name: /Model ara/ }), {
      target: { value: '  Nova 12 Ultra ' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Listede yok, ekle' }));
    const dialog = screen.getByRole('dialog', { name: 'Yeni model' });
    expect((within(dialog).getByLabelText(/^Model/) as HTMLInputElement).value).toBe('Nova 12 Ultra');
    expect((within(dialog).getByLabelText('Tür') as HTMLSelectElement).value).toBe('phone');
    expect(document.activeElement).toBe(within(dialog).getByLabelText(/Marka/));
    const submit = within(dialog).getByRole('button', { name: 'Modeli ekle' }) as HTMLButtonElement;
    expect(submit.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText(/Marka/), { target: { value: '   ' } });
    expect(submit.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText(/Marka/), { target: { value: ' Huawei ' } });
    fireEvent.change(within(dialog).getByLabelText('Tür'), { target: { value: 'tablet' } });
    expect(submit.disabled).toBe(false);

    await api.delayNext({ method: 'POST', path: `/v1/shops/${DEMO_SHOP}/models`, ms: 400 });
    fireEvent.click(submit);
    // Escape while the request runs is ignored.
    fireEvent(dialog, new Event('cancel', { cancelable: true }));
    expect(screen.getByRole('dialog', { name: 'Yeni model' })).toBeTruthy();
    await waitFor(() =>
      expect(onPick).toHaveBeenCalledWith(
        expect.objectContaining({ brand: 'Huawei', name: 'Nova 12 Ultra', category: 'tablet', shopOnly: true }),
      ),
    );
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(sent.find((r) => r.method === 'POST')!.body).toEqual({
      brand: 'Huawei',
      name: 'Nova 12 Ultra',
      category: 'tablet',
    });

    // The model searches were refreshed: the new model is found.
    fireEvent.change(screen.getByRole('searchbox', { name: /Model ara/ }), { target: { value: 'nova 12' } });
    expect(await screen.findByRole('button', { name: /Huawei Nova 12 Ultra/ })).toBeTruthy();
  });
});

describe('NewDeviceFields', () => {
  async function chooseModel(search: string, name: RegExp) {
    fireEvent.change(await screen.findByRole('searchbox', { name: /Model ara/ }), { target: { value: search } });
    fireEvent.click(await settledResult(name, new RegExp(search, 'i')));
  }

  it('shows storage chips in GB and TB while the picked line keeps GB, and colours with a free "Diğer"', async () => {
    renderInShop(() => <PickerHarness />);
    await chooseModel('iphone 13 pro', /Apple iPhone 13 Pro/);
    expect(await screen.findByText('Apple iPhone 13 Pro · 128 GB')).toBeTruthy();
    const storage = screen.getByRole('radiogroup', { name: 'Hafıza' });
    expect(
      within(storage)
        .getAllByRole('radio')
        .map((b) => b.textContent),
    ).toEqual(['128 GB', '256 GB', '512 GB', '1 TB']);
    expect(within(storage).getByRole('radio', { name: '128 GB' }).getAttribute('aria-checked')).toBe('true');
    fireEvent.click(within(storage).getByRole('radio', { name: '1 TB' }));
    expect(screen.getByText('Apple iPhone 13 Pro · 1024 GB')).toBeTruthy();

    const colours = screen.getByRole('radiogroup', { name: 'Renk' });
    const chips = within(colours).getAllByRole('radio');
    expect(chips.at(-1)!.textContent).toBe('Diğer');
    fireEvent.click(chips[0]!);
    expect(screen.getByText(`Apple iPhone 13 Pro · 1024 GB · ${chips[0]!.textContent}`)).toBeTruthy();
    expect(screen.queryByRole('textbox', { name: 'Renk yaz' })).toBeNull();
    fireEvent.click(within(colours).getByRole('radio', { name: 'Diğer' }));
    expect(screen.getByText('Apple iPhone 13 Pro · 1024 GB')).toBeTruthy();
    fireEvent.change(screen.getByRole('textbox', { name: 'Renk yaz' }), { target: { value: ' Yeşil ' } });
    expect(screen.getByText('Apple iPhone 13 Pro · 1024 GB · Yeşil')).toBeTruthy();

    const model = await catalogueModel('Apple iPhone 13 Pro');
    expect(request()).toEqual({
      modelId: model.id,
      category: 'phone',
      attributes: { storageGb: 1024, color: 'Yeşil' },
      identifiers: [],
    });

    fireEvent.click(screen.getByRole('button', { name: 'Değiştir' }));
    expect(await screen.findByRole('searchbox', { name: /Model ara/ })).toBeTruthy();
    expect(request()).toBeNull();
  });

  it('opens the free colour field at once for a model without colours and offers no storage chips', async () => {
    renderInShop(() => <PickerHarness />);
    await chooseModel('reeder', /Reeder P13 Blue Max/);
    expect(await screen.findByText('Reeder P13 Blue Max')).toBeTruthy();
    expect(screen.queryByRole('radiogroup', { name: 'Hafıza' })).toBeNull();
    const colour = screen.getByLabelText('Renk') as HTMLInputElement;
    expect(colour.placeholder).toBe('Renk yaz');
    fireEvent.change(colour, { target: { value: '   ' } });
    expect(request().attributes).toEqual({});
  });
});

describe('IdentifierFields', () => {
  function Fields({
    category,
    onChange,
    onKnown,
  }: {
    category: 'phone' | 'laptop';
    onChange?: (ids: PickedIdentifier[]) => void;
    onKnown?: (d: KnownDevice) => void;
  }) {
    const [ids, setIds] = useState<PickedIdentifier[]>([]);
    return (
      <IdentifierFields
        shopId={DEMO_SHOP}
        category={category}
        value={ids}
        onChange={(next) => {
          setIds(next);
          onChange?.(next);
        }}
        onKnown={onKnown ?? (() => {})}
      />
    );
  }

  it.each([
    ['phone', ['IMEI 1', 'IMEI 2 (çift SIM)', 'Seri no'], true],
    ['laptop', ['Seri no'], false],
  ] as const)('offers the fields of a %s', async (category, labels, hint) => {
    renderInShop(() => <Fields category={category} />);
    const boxes = await screen.findAllByRole('textbox');
    expect(boxes.map((b) => document.querySelector(`label[for="${b.id}"]`)!.textContent)).toEqual(labels);
    expect(screen.queryByText('Barkod okuyucuyla okutmak için alana tıklayıp okutun.') !== null).toBe(hint);
    expect(screen.getByText('IMEI / seri no girilmedi. Cihazı sonra bulmak zorlaşır.')).toBeTruthy();
  });

  it('looks a pasted IMEI up at once and offers the unit it finds', async () => {
    const value = imei('35391110999001');
    const { device, itemId } = await customerWithPhone(value);
    const onKnown = vi.fn();
    renderInShop(() => <Fields category="phone" onKnown={onKnown} />);
    const first = await screen.findByLabelText('IMEI 1');
    fireEvent.change(first, { target: { value: value.slice(0, 10) } });
    expect(lookups()).toEqual([]);
    fireEvent.change(first, { target: { value } });
    // At once: sent before any timer has run, which the serial number's wait would need.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(lookups()).toEqual([value]);
    const found = await screen.findByRole('status');
    expect(found.textContent).toContain(`Bu cihaz kayıtlı: ${device} · 1 tamir`);
    expect(screen.queryByText(/IMEI \/ seri no girilmedi/)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Bu cihazı kullan' }));
    expect(onKnown).toHaveBeenCalledWith({
      id: itemId,
      device,
      category: 'phone',
      repairs: 1,
      via: value,
      warranty: null,
    });

    // Editing the IMEI away drops the offer.
    fireEvent.change(first, { target: { value: value.slice(0, 14) } });
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('looks a serial number up once, 700 ms after the last change that made it valid', async () => {
    renderInShop(() => <Fields category="laptop" />);
    const serial = await screen.findByLabelText('Seri no');
    // The wait is the field's own timer: a fake clock decides it, however busy the machine is.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      const typed = 'c02 xk1';
      for (let i = 1; i < typed.length; i++) fireEvent.change(serial, { target: { value: typed.slice(0, i) } });
      fireEvent.change(serial, { target: { value: typed } });
      await vi.advanceTimersByTimeAsync(SERIAL_LOOKUP_WAIT_MS - 1);
      expect(lookups()).toEqual([]);
      await vi.advanceTimersByTimeAsync(1);
      expect(lookups()).toEqual(['C02XK1']);
      // Every timer the typing started has run long since: none of them sent another.
      await vi.advanceTimersByTimeAsync(10 * SERIAL_LOOKUP_WAIT_MS);
      expect(lookups()).toEqual(['C02XK1']);
    } finally {
      vi.useRealTimers();
    }
  });

  it('sends the same IMEI once and marks IMEI 2', async () => {
    const onChange = vi.fn();
    const value = imei('35332211777001');
    renderInShop(() => <Fields category="phone" onChange={onChange} />);
    const first = await screen.findByLabelText('IMEI 1');
    // A fake clock run past any wait the fields could start: whatever they would send has been sent.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      fireEvent.change(first, { target: { value } });
      fireEvent.change(screen.getByLabelText('IMEI 2 (çift SIM)'), { target: { value } });
      expect(onChange).toHaveBeenLastCalledWith([{ kind: 'imei', value }]);
      expect(screen.getByText('İki IMEI aynı olamaz.')).toBeTruthy();
      await vi.advanceTimersByTimeAsync(10 * SERIAL_LOOKUP_WAIT_MS);
      expect(lookups()).toEqual([value]);
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['IMEI 1', '353911109990019', 'Geçerli bir IMEI değil (15 hane, kontrol hanesi tutmuyor).'],
    ['IMEI 1', '3539111099900191', 'Geçerli bir IMEI değil (15 hane, kontrol hanesi tutmuyor).'],
    ['Seri no', 'A'.repeat(41), 'Seri no 3–40 karakter olmalı.'],
  ])('marks %s %s as invalid', async (label, text, message) => {
    renderInShop(() => <Fields category="phone" />);
    fireEvent.change(await screen.findByLabelText(label), { target: { value: text } });
    expect(screen.getByText(message)).toBeTruthy();
    expect(lookups()).toEqual([]);
  });

  it('shows a failed lookup until the next lookup starts', async () => {
    await api.failNext({ method: 'GET', path: `/v1/shops/${DEMO_SHOP}/items/lookup`, status: 503, code: 'internal' });
    renderInShop(() => <Fields category="phone" />);
    fireEvent.change(await screen.findByLabelText('IMEI 1'), { target: { value: imei('35684610000001') } });
    expect((await screen.findByRole('alert')).textContent).toBe('Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.');
    fireEvent.change(screen.getByLabelText('IMEI 2 (çift SIM)'), { target: { value: imei('35684610000002') } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('moves on to the next field when a scanner ends a code with Enter', async () => {
    renderInShop(() => <Fields category="phone" />);
    const first = await screen.findByLabelText('IMEI 1');
    const event = new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
    act(() => {
      first.dispatchEvent(event);
    });
    expect(event.defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(screen.getByLabelText('IMEI 2 (çift SIM)'));
  });
});

describe('DevicePicker', () => {
  it('offers the contact’s earlier devices first and picks one as it is', async () => {
    const value = imei('86769504123001');
    const { contactId, device, itemId } = await customerWithPhone(value);
    const onPick = vi.fn();
    renderInShop(() => <PickerHarness contactId={contactId} onPick={onPick} />);
    expect(await screen.findByText('Daha önce getirdiği cihazlar')).toBeTruthy();
    expect(screen.getByText('Ya da yeni bir cihaz:')).toBeTruthy();
    const card = screen.getByRole('button', { name: new RegExp(device) });
    expect(card.textContent).toContain('Telefon');
    expect(card.textContent).toContain(`IMEI: ${value}`);

    fireEvent.click(card);
    expect(card.getAttribute('aria-pressed')).toBe('true');
    expect(request()).toEqual({ itemId });
    expect(screen.queryByRole('searchbox', { name: /Model ara/ })).toBeNull();
    fireEvent.click(card);
    expect(request()).toBeNull();
    expect(await screen.findByRole('searchbox', { name: /Model ara/ })).toBeTruthy();
  });

  it('replaces a new unit by the known one that its IMEI finds', async () => {
    const value = imei('35467611555001');
    const { device, itemId } = await customerWithPhone(value);
    renderInShop(() => <PickerHarness />);
    fireEvent.change(await screen.findByRole('searchbox', { name: /Model ara/ }), {
      target: { value: 'iphone 13 pro' },
    });
    fireEvent.click(await settledResult(/Apple iPhone 13 Pro/));
    fireEvent.change(await screen.findByLabelText('IMEI 1'), { target: { value } });
    expect(request().identifiers).toEqual([{ kind: 'imei', value }]);
    fireEvent.click(await screen.findByRole('button', { name: 'Bu cihazı kullan' }));
    expect(request()).toEqual({ itemId });
    // Not among the (absent) contact's units, the pick is shown first, pressed.
    expect(screen.getByRole('button', { name: new RegExp(device) }).getAttribute('aria-pressed')).toBe('true');
  });
});

describe('fetchRepair', () => {
  it('loads one ticket, and a missing one fails with the API’s code', async () => {
    const value = imei('35391110444001');
    const { device } = await customerWithPhone(value);
    const { repair } = await fetchRepair(DEMO_SHOP, lastRepairId);
    expect(repair).toMatchObject({
      id: lastRepairId,
      device,
      status: 'received',
      identifiers: [expect.objectContaining({ kind: 'imei', value })],
    });
    await expect(fetchRepair(DEMO_SHOP, '00000000-0000-4000-8000-000000000000')).rejects.toMatchObject({
      status: 404,
      code: 'not_found',
    });
  });
});
