import { describe, expect, it } from 'vitest';
import { as, BESIKTAS, MERKEZ, SHOP, standIn } from './helpers.ts';

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;
type Api = Awaited<ReturnType<typeof as>>;

const IMEIS = ['356938035643809', '352099001761481'];

async function iphone(api: Api) {
  const models = await api.get(shop('/models?q=iPhone 14'));
  return models.body.models.find((m: { name: string }) => m.name === 'iPhone 14').id as string;
}

async function buyDevice(api: Api, extra: Record<string, unknown> = {}, imei = IMEIS[0]!) {
  const seller = (await api.post(shop('/contacts'), { name: 'Satıcı Kişi' })).body.contact.id;
  const check = await api.post(shop('/imei-checks'), {
    branchId: MERKEZ,
    imei: `${imei.slice(0, 7)} ${imei.slice(7)}`,
    statusText: ' İthalat yoluyla kaydedilen IMEI ',
    model: 'Marka: Apple, Pazar Adı: iPhone 14',
  });
  const body = {
    branchId: MERKEZ,
    contactId: seller,
    nationalId: '10000000146',
    edevletResult: 'registered',
    edevletResults: [{ imei, result: 'registered', queryId: check.body.queryId }],
    item: {
      modelId: await iphone(api),
      category: 'phone',
      attributes: { storageGb: 128, color: 'Siyah' },
      identifiers: [{ kind: 'imei', value: imei }],
    },
    details: { condition: 'light_scratches', batteryHealth: 88, listPrice: 2_500_000, minPrice: 2_300_000 },
    price: 2_000_000,
    payments: [{ amount: 1_500_000, method: 'cash' }],
    ...extra,
  };
  return { seller, check, answer: await api.post(shop('/purchases'), body, { 'Idempotency-Key': `purchase-${imei}` }) };
}

describe('device purchase', () => {
  it('stores the e-Devlet query with its class and puts the unit into stock, the rest on the seller', async () => {
    const api = await as(standIn(), 'owner');
    const { seller, check, answer } = await buyDevice(api);
    expect(check.body).toMatchObject({
      result: 'registered',
      statusText: 'İthalat yoluyla kaydedilen IMEI',
      queryId: expect.any(String),
    });
    expect(answer.status).toBe(200);
    const unit = await api.get(shop(`/items/${answer.body.itemId}`));
    expect(unit.body.item).toMatchObject({
      ownership: 'stock',
      cost: 2_000_000,
      listPrice: 2_500_000,
      condition: 'light_scratches',
      batteryHealth: 88,
      device: 'Apple iPhone 14 · 128 GB · Siyah',
    });
    expect(unit.body.purchases[0]).toMatchObject({
      id: answer.body.purchaseId,
      sellerName: 'Satıcı Kişi',
      edevletResult: 'registered',
      hasNationalId: true,
    });
    expect((await api.get(shop(`/contacts/${seller}`))).body.balance).toBe(-500_000);
    expect((await api.get(shop(`/purchases/${answer.body.purchaseId}/national-id`))).body).toEqual({
      nationalId: '10000000146',
    });
  });

  it.each([
    ['a stolen mark', () => ({ edevletResult: 'stolen' }), 'device_stolen'],
    [
      'a query id that was never stored',
      () => ({
        edevletResults: [{ imei: IMEIS[0], result: 'registered', queryId: '7d1e2f3a-5b6c-4d7e-9f80-a1b2c3d4e5f6' }],
      }),
      'imei_check_invalid',
    ],
    [
      'the query of another IMEI',
      (otherQuery: string) => ({ edevletResults: [{ imei: IMEIS[0], result: 'registered', queryId: otherQuery }] }),
      'imei_check_invalid',
    ],
  ])('refuses %s and stores nothing', async (_, patch, code) => {
    const s = standIn();
    const api = await as(s, 'owner');
    const other = await api.post(shop('/imei-checks'), {
      branchId: MERKEZ,
      imei: IMEIS[1],
      statusText: 'IMEI NUMARASI KAYITLI',
    });
    const items = s.store.state.items.length;
    const purchases = s.store.state.purchases.length;
    const { answer } = await buyDevice(api, patch(other.body.queryId));
    expect(answer.body.error.code).toBe(code);
    expect([s.store.state.items.length, s.store.state.purchases.length]).toEqual([items, purchases]);
  });

  it('a classification the stored query contradicts is refused', async () => {
    const api = await as(standIn(), 'owner');
    const check = await api.post(shop('/imei-checks'), {
      branchId: MERKEZ,
      imei: IMEIS[0],
      statusText: 'KAYITDIŞI OLDUĞU TESPİT EDİLEN IMEI',
    });
    expect(check.body.result).toBe('unregistered');
    const { answer } = await buyDevice(api, {
      edevletResults: [{ imei: IMEIS[0], result: 'registered', queryId: check.body.queryId }],
    });
    expect(answer.body.error.code).toBe('imei_check_invalid');
  });

  it('refuses a purchase left partly unpaid without a seller, naming the seller, and stores nothing', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const purchases = s.store.state.purchases.length;
    const { answer } = await buyDevice(api, { contactId: undefined, nationalId: undefined });
    expect(answer.status).toBe(409);
    expect(answer.body.error).toEqual({ code: 'credit_needs_seller' });
    const product = (await api.post(shop('/products'), { name: 'Veresiye Kılıfı', listPrice: 10_000 })).body.product;
    const products = await api.post(shop('/purchases/products'), {
      branchId: MERKEZ,
      lines: [{ productId: product.id, quantity: 2, unitCost: 3_000 }],
      payments: [{ amount: 5_000, method: 'cash' }],
    });
    expect(products.body.error).toEqual({ code: 'credit_needs_seller' });
    expect(s.store.state.purchases.length).toBe(purchases);
  });

  it('a unit already in stock cannot be bought again', async () => {
    const api = await as(standIn(), 'owner');
    const first = await buyDevice(api);
    const again = await api.post(shop('/purchases'), {
      branchId: MERKEZ,
      item: { itemId: first.answer.body.itemId },
      details: { condition: 'flawless' },
      price: 100_000,
      payments: [{ amount: 100_000, method: 'cash' }],
    });
    expect(again.body.error.code).toBe('item_in_stock');
  });
});

describe('purchase voids', () => {
  it('take the unit out of stock again, unless it was sold or repaired since', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const bought = await buyDevice(api);
    const sale = await api.post(shop('/sales'), {
      lines: [{ itemId: bought.answer.body.itemId, price: 2_400_000 }],
      payments: [{ amount: 2_400_000, method: 'card' }],
    });
    expect(
      (await api.post(shop(`/purchases/${bought.answer.body.purchaseId}/void`), { reason: 'Hata' })).body.error.code,
    ).toBe('item_sold');
    await api.post(shop(`/sales/${sale.body.saleId}/void`), { reason: 'Geri aldık' });
    expect((await api.post(shop(`/purchases/${bought.answer.body.purchaseId}/void`), { reason: 'Hata' })).status).toBe(
      204,
    );
    const unit = await api.get(shop(`/items/${bought.answer.body.itemId}`));
    expect(unit.body.item.ownership).toBe('customer');
    expect((await api.get(shop(`/contacts/${bought.seller}`))).body.balance).toBe(0);

    const second = await buyDevice(api, {}, IMEIS[1]);
    await api.post(shop('/repairs'), {
      branchId: MERKEZ,
      contactId: bought.seller,
      item: { itemId: second.answer.body.itemId },
      faults: ['battery'],
    });
    expect(
      (await api.post(shop(`/purchases/${second.answer.body.purchaseId}/void`), { reason: 'Hata' })).body.error.code,
    ).toBe('item_has_repairs');
  });

  it('a product purchase whose units were sold meanwhile cannot be voided', async () => {
    const api = await as(standIn(), 'owner');
    const product = (
      await api.post(shop('/products'), { name: 'Test Kılıfı', listPrice: 10_000, barcode: '1234 5678 9012' })
    ).body.product;
    expect(product.barcode).toBe('123456789012');
    const purchase = await api.post(shop('/purchases/products'), {
      branchId: BESIKTAS,
      lines: [{ productId: product.id, quantity: 10, unitCost: 3_000 }],
      payments: [{ amount: 30_000, method: 'cash' }],
    });
    await api.post(shop('/sales'), {
      branchId: BESIKTAS,
      lines: [{ productId: product.id, quantity: 8, price: 10_000 }],
      payments: [{ amount: 80_000, method: 'cash' }],
    });
    const voided = await api.post(shop(`/purchases/${purchase.body.purchaseId}/void`), { reason: 'Yanlış fatura' });
    expect(voided.body.error).toEqual({ code: 'insufficient_stock', details: { productId: product.id, available: 2 } });
  });
});

describe('products', () => {
  it('opening stock, average and last cost, barcode lookup, and archiving only at zero stock', async () => {
    const api = await as(standIn(), 'owner');
    const created = await api.post(shop('/products'), {
      name: 'Yeni Kablo',
      listPrice: 20_000,
      minPrice: null,
      barcode: '8690000999998',
      category: 'cable',
      opening: [{ branchId: MERKEZ, quantity: 4, unitCost: 5_000 }],
    });
    const id = created.body.product.id;
    expect(created.body.product).toMatchObject({ units: 4, avgCost: 5_000, lastCost: 5_000 });
    await api.post(shop('/purchases/products'), {
      branchId: MERKEZ,
      lines: [{ productId: id, quantity: 4, unitCost: 7_000 }],
      payments: [{ amount: 28_000, method: 'card' }],
    });
    expect((await api.get(shop(`/products/${id}`))).body).toMatchObject({
      product: { units: 8, avgCost: 6_000, lastCost: 7_000 },
      levels: [{ branchId: MERKEZ, branch: 'Merkez', qty: 8 }],
    });
    expect((await api.get(shop('/products/by-barcode/8690000999998'))).body.product.id).toBe(id);
    expect((await api.get(shop('/products/by-barcode/0000000000000'))).status).toBe(404);
    expect(
      (await api.post(shop('/products'), { name: 'Kopya', listPrice: 1, barcode: '8690000999998' })).body.error.code,
    ).toBe('barcode_taken');

    expect((await api.post(shop(`/products/${id}/archive`))).body.error.code).toBe('product_has_stock');
    await api.post(shop(`/products/${id}/adjust`), { branchId: MERKEZ, mode: 'count', value: 0, reason: 'count' });
    expect((await api.post(shop(`/products/${id}/archive`))).status).toBe(204);
    const sale = await api.post(shop('/sales'), {
      branchId: MERKEZ,
      lines: [{ productId: id, quantity: 1, price: 20_000 }],
      payments: [{ amount: 20_000, method: 'cash' }],
    });
    expect(sale.body.error.code).toBe('product_archived');
    const movements = (await api.get(shop(`/products/${id}/movements`))).body.movements;
    expect(
      movements.map((m: { kind: string; qty: number; reason: string | null }) => [m.kind, m.qty, m.reason]),
    ).toEqual([
      ['adjustment', -8, 'count'],
      ['purchase', 4, null],
      ['adjustment', 4, 'opening'],
    ]);
  });

  it.each([
    ['count', 3, 3],
    ['delta', -1, 3],
    ['delta', 5, 9],
  ])('an adjustment by %s of %i leaves %i units (from 4)', async (mode, value, expected) => {
    const api = await as(standIn(), 'owner');
    const id = (
      await api.post(shop('/products'), {
        name: 'Sayım Ürünü',
        listPrice: 1_000,
        opening: [{ branchId: BESIKTAS, quantity: 4, unitCost: 100 }],
      })
    ).body.product.id;
    expect(
      (await api.post(shop(`/products/${id}/adjust`), { branchId: BESIKTAS, mode, value, reason: 'damaged' })).status,
    ).toBe(204);
    expect((await api.get(shop(`/products/${id}`))).body.product.units).toBe(expected);
  });

  it('an adjustment below zero is refused', async () => {
    const api = await as(standIn(), 'owner');
    const id = (
      await api.post(shop('/products'), {
        name: 'Az Ürün',
        listPrice: 1_000,
        opening: [{ branchId: BESIKTAS, quantity: 2, unitCost: 100 }],
      })
    ).body.product.id;
    expect(
      (await api.post(shop(`/products/${id}/adjust`), { branchId: BESIKTAS, mode: 'delta', value: -3, reason: 'lost' }))
        .body.error,
    ).toEqual({ code: 'insufficient_stock', details: { productId: id, available: 2 } });
  });
});

describe('device stock', () => {
  it('filters units by state and finds a sold unit by its IMEI with the filter "all"', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const sold = s.store.state.items.find(
      (i) => i.ownership === 'sold' && i.identifiers.some((x) => x.kind === 'imei'),
    )!;
    const imei = sold.identifiers[0]!.value;
    expect((await api.get(shop(`/stock?q=${imei}`))).body.items).toEqual([]);
    expect((await api.get(shop(`/stock?q=${imei}&filter=all`))).body.items.map((i: { id: string }) => i.id)).toEqual([
      sold.id,
    ]);
    const abroad = (await api.get(shop('/stock?filter=sim'))).body.items;
    expect(abroad).toHaveLength(1);
    expect(abroad[0]).toMatchObject({ origin: 'abroad', sim: { daysLeft: 31, unknown: true } });
    const byPrice = (await api.get(shop('/stock?sort=priceDesc'))).body.items.map(
      (i: { listPrice: number }) => i.listPrice,
    );
    expect(byPrice).toEqual([...byPrice].sort((a, b) => b - a));
  });

  it('an edit of a unit answers the whole unit detail', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const unit = (await api.get(shop('/stock'))).body.items[0];
    const edited = await api.patch(shop(`/items/${unit.id}`), {
      listPrice: 999_900,
      minPrice: null,
      condition: 'faulty',
      note: '  Ekranda leke  ',
    });
    expect(edited.body.item).toMatchObject({
      listPrice: 999_900,
      minPrice: null,
      condition: 'faulty',
      note: 'Ekranda leke',
    });
    expect((await api.get(shop('/stock?filter=faulty'))).body.items.map((i: { id: string }) => i.id)).toContain(
      unit.id,
    );
  });
});
