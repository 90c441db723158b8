import { describe, expect, it } from 'vitest';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { as, authCall, BESIKTAS, client, MERKEZ, read, SHOP, standIn } from './helpers.ts';

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;

async function productWithStock(api: Awaited<ReturnType<typeof as>>, branchId: string, atLeast: number) {
  const list = await api.get(shop(`/products?branchId=${branchId}&inStock=1`));
  const product = list.body.products.find((p: { units: number; minPrice: number | null }) => p.units >= atLeast);
  if (!product) throw new Error('demo has no product with enough stock');
  return product as { id: string; name: string; units: number; listPrice: number };
}

async function levelIn(api: Awaited<ReturnType<typeof as>>, productId: string, branchId: string) {
  const detail = await api.get(shop(`/products/${productId}`));
  return detail.body.levels.find((l: { branchId: string }) => l.branchId === branchId)?.qty ?? 0;
}

async function newContact(api: Awaited<ReturnType<typeof as>>, name: string, phone: string) {
  const created = await api.post(shop('/contacts'), { name, phone });
  expect(created.status).toBe(200);
  return created.body.contact.id as string;
}

/**
 * Names that no label, page or workbook can carry: RS and DLE start a label
 * printer's command, U+FFFE breaks every XML file, an override turns the text
 * around, and zero-width characters, lone combining marks, blank-looking
 * symbols or private-use characters alone are a name nobody sees.
 */
const unprintableNames = (word: string): Array<[string, string]> => [
  ['control characters', `${word}\u001eXZ\u001eXA\u0010JR`],
  ['U+FFFE', `${word}\ufffeServis`],
  ['a right-to-left override', `${word}\u202eServis`],
  ['only zero-width characters', '\u200b\u200c\u200d'],
  ['only combining marks', '\u0301\u0308'],
  ['only blank-looking and private-use characters', '\u2800\ufffc\ue000'],
];

describe('request validation', () => {
  it('refuses a request that fails its type whole, with the issues, and stores nothing', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const before = s.store.state.contacts.length;
    const answer = await api.post(shop('/contacts'), { name: 'Ali Veli', phone: '12', email: 'not-mail' });
    expect(answer.status).toBe(400);
    expect(answer.body.error.code).toBe('validation_failed');
    expect(
      answer.body.error.details.issues.map(
        (i: { path: string[]; message: string }) => `${i.path.join('.')}: ${i.message}`,
      ),
    ).toEqual(expect.arrayContaining(['phone: invalid phone', 'email: invalid email']));
    expect(s.store.state.contacts.length).toBe(before);
  });

  it.each(unprintableNames('Ali'))(
    'stores no name, device, fault or product with %s, on any road that carries one',
    async (_, hostile) => {
      const s = standIn();
      const api = await as(s, 'owner');
      const contact = await newContact(api, 'Kontrol Deneme', '0532 765 43 29');
      const intake = { branchId: MERKEZ, contactId: contact, faults: ['screen_broken'] };
      const unit = { customName: 'Telefon', category: 'phone' };
      const stored = () =>
        JSON.stringify([s.store.state.contacts, s.store.state.repairs, s.store.state.models, s.store.state.products]);
      const before = stored();
      const roads = [
        api.post(shop('/contacts'), { name: hostile, phone: '0532 765 43 28' }),
        api.patch(shop(`/contacts/${contact}`), { name: hostile, phone: '0532 765 43 29' }),
        api.post(shop('/models'), { brand: 'Marka', name: hostile, category: 'phone' }),
        api.post(shop('/repairs'), { ...intake, item: { ...unit, customName: hostile } }),
        api.post(shop('/repairs'), { ...intake, item: { ...unit, attributes: { color: hostile } } }),
        api.post(shop('/repairs'), { ...intake, item: unit, customFaults: [hostile] }),
        api.post(shop('/products'), { name: hostile, listPrice: 10_000 }),
      ];
      for (const answer of await Promise.all(roads)) {
        expect(answer.status).toBe(400);
        expect(answer.body.error.code).toBe('validation_failed');
      }
      expect(stored()).toBe(before);
    },
  );

  it.each(unprintableNames('Tekno'))(
    'stores no shop, branch or person name with %s, on any road that carries one',
    async (_, hostile) => {
      const s = standIn();
      const owner = await as(s, 'owner');
      const newcomer = await authCall(s, '/signup', {
        email: 'yeni.dukkan@example.com',
        password: 'uzun-sifre',
        data: { full_name: 'Yeni Kişi' },
      });
      expect(newcomer.status).toBe(200);
      const token = newcomer.body.access_token as string;
      const fresh = client(s, token);
      const stored = () =>
        JSON.stringify([s.store.state.shops, s.store.state.branches, s.store.state.users.map((u) => u.name)]);
      const before = stored();
      const apiRoads = [
        fresh.post('/v1/shops', { name: hostile, businessType: 'phone' }),
        fresh.post('/v1/shops', { name: 'Yeni Dükkân', businessType: 'phone', branchName: hostile }),
        owner.post(shop('/branches'), { name: hostile }),
        owner.patch(shop(`/branches/${MERKEZ}`), { name: hostile, phone: '', address: '' }),
        fresh.patch('/v1/me', { fullName: hostile }),
      ];
      for (const answer of await Promise.all(apiRoads)) {
        expect([answer.status, answer.body.error.code]).toEqual([400, 'validation_failed']);
      }
      // The sign-in service's own user data carries the name too.
      const serviceRoads = [
        authCall(s, '/signup', { email: 'baska@example.com', password: 'uzun-sifre', data: { full_name: hostile } }),
        read(
          await s.app.request('/auth/v1/user', {
            method: 'PUT',
            headers: {
              apikey: DEMO_PUBLISHABLE_KEY,
              authorization: `Bearer ${token}`,
              'content-type': 'application/json',
            },
            body: JSON.stringify({ data: { full_name: hostile } }),
          }),
        ),
      ];
      for (const answer of await Promise.all(serviceRoads)) {
        expect([answer.status, answer.body.code]).toEqual([400, 'validation_failed']);
      }
      expect(stored()).toBe(before);
      expect(s.store.state.users.some((u) => u.email === 'baska@example.com')).toBe(false);
    },
  );

  it('stores no national id that fails the check digits, on any road that carries one', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const contact = await newContact(api, 'Kimlik Deneme', '0532 765 43 21');
    // A device purchase whose every other field passes its type.
    const purchase = {
      branchId: MERKEZ,
      seller: 'person',
      item: {
        modelId: '7d1e2f3a-5b6c-4d7e-9f80-a1b2c3d4e5f6',
        category: 'phone',
        attributes: { storageGb: 128, color: 'Siyah' },
        identifiers: [{ kind: 'imei', value: '356938035643809' }],
      },
      details: { condition: 'light_scratches' },
      price: 2_000_000,
      payments: [{ amount: 2_000_000, method: 'cash' }],
    };
    const stored = () =>
      JSON.stringify([
        s.store.state.contacts.map((c) => c.nationalId),
        s.store.state.purchases.map((p) => p.nationalId),
      ]);
    const before = stored();
    // A valid number with its last digit changed, one beginning with 0, and one digit short.
    for (const nationalId of ['10000000147', '01000000146', '1000000014']) {
      const answers = [
        await api.post(shop('/contacts'), { name: 'Yeni Kişi', phone: '0532 765 43 22', nationalId }),
        await api.patch(shop(`/contacts/${contact}`), { name: 'Kimlik Deneme', phone: '0532 765 43 21', nationalId }),
        await api.post(shop('/purchases'), { ...purchase, nationalId }),
      ];
      for (const answer of answers) {
        expect(answer.status).toBe(400);
        expect(answer.body.error.details.issues).toEqual([{ path: ['nationalId'], message: 'invalid national id' }]);
      }
    }
    expect(stored()).toBe(before);
  });

  it('a sale with one bad line moves no stock at all', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const product = await productWithStock(api, MERKEZ, 2);
    const answer = await api.post(shop('/sales'), {
      branchId: MERKEZ,
      lines: [
        { productId: product.id, quantity: 1, price: product.listPrice },
        { productId: product.id, quantity: 0, price: 100 },
      ],
      payments: [{ amount: product.listPrice, method: 'cash' }],
    });
    expect(answer.status).toBe(400);
    expect(await levelIn(api, product.id, MERKEZ)).toBe(product.units);
  });

  it.each([
    ['an offset above 5,000', '/contacts?offset=5001'],
    ['a fractional offset', '/repairs?offset=1.5'],
    ['an unknown sort', '/contacts?sort=cheapest'],
    ['a deal list without its kind', '/deals'],
  ])('refuses a list query with %s', async (_, path) => {
    const answer = await (await as(standIn(), 'owner')).get(shop(path));
    expect(answer.status).toBe(400);
    expect(answer.body.error.code).toBe('validation_failed');
  });

  it('a body that is not JSON is refused, not a crash', async () => {
    const answer = await (await as(standIn(), 'owner')).post(shop('/contacts'), '{"name": ');
    expect(answer.status).toBe(400);
    expect(answer.body.error.code).toBe('validation_failed');
  });
});

describe('a sale', () => {
  it('takes the units out of the branch, books the unpaid rest on the buyer and shows in the ledger', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const product = await productWithStock(api, MERKEZ, 3);
    const buyer = await newContact(api, 'Deneme Alıcı', '0532 999 88 77');
    const price = product.listPrice;
    const sale = await api.post(
      shop('/sales'),
      {
        branchId: MERKEZ,
        contactId: buyer,
        lines: [{ productId: product.id, quantity: 2, price }],
        payments: [{ amount: price, method: 'cash' }],
      },
      { 'Idempotency-Key': 'sale-key-0001' },
    );
    expect(sale.status).toBe(200);

    expect(await levelIn(api, product.id, MERKEZ)).toBe(product.units - 2);
    const contact = await api.get(shop(`/contacts/${buyer}`));
    expect(contact.body.balance).toBe(price);
    const ledger = await api.get(shop(`/contacts/${buyer}/ledger`));
    expect(
      ledger.body.entries.map((e: { source: string; amount: number; balance: number }) => [
        e.source,
        e.amount,
        e.balance,
      ]),
    ).toEqual([
      ['payment', -price, price],
      ['sale', 2 * price, 2 * price],
    ]);
    expect(ledger.body.entries[0].saleId).toBe(sale.body.saleId);
    const detail = await api.get(shop(`/sales/${sale.body.saleId}`));
    expect(detail.body.deal).toMatchObject({
      total: 2 * price,
      paid: price,
      contact: { id: buyer, name: 'Deneme Alıcı' },
      branch: 'Merkez',
    });
  });

  it('refuses more than the branch holds, naming the product and what is there', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const product = await productWithStock(api, MERKEZ, 1);
    const answer = await api.post(shop('/sales'), {
      branchId: MERKEZ,
      lines: [{ productId: product.id, quantity: product.units + 1, price: 1000 }],
      payments: [{ amount: (product.units + 1) * 1000, method: 'cash' }],
    });
    expect(answer.status).toBe(409);
    expect(answer.body.error).toEqual({
      code: 'insufficient_stock',
      details: { productId: product.id, available: product.units },
    });
  });

  it.each([
    [
      'an unpaid rest without a buyer',
      (price: number) => [{ amount: price - 100, method: 'cash' }],
      'credit_needs_contact',
    ],
    ['payments above the total', (price: number) => [{ amount: price + 100, method: 'card' }], 'validation_failed'],
  ])('refuses %s', async (_, payments, code) => {
    const s = standIn();
    const api = await as(s, 'owner');
    const product = await productWithStock(api, MERKEZ, 1);
    const answer = await api.post(shop('/sales'), {
      branchId: MERKEZ,
      lines: [{ productId: product.id, quantity: 1, price: 5000 }],
      payments: payments(5000),
    });
    expect(answer.body.error.code).toBe(code);
    expect(await levelIn(api, product.id, MERKEZ)).toBe(product.units);
  });

  it('a device sells once: the unit leaves the stock and a second sale of it is refused', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const stock = await api.get(shop('/stock'));
    const unit = stock.body.items[0];
    const first = await api.post(shop('/sales'), {
      lines: [{ itemId: unit.id, price: 100_000, warrantyDays: 90 }],
      payments: [{ amount: 100_000, method: 'card' }],
    });
    expect(first.status).toBe(200);
    const item = await api.get(shop(`/items/${unit.id}`));
    expect(item.body.item.ownership).toBe('sold');
    expect(item.body.sales[0]).toMatchObject({
      id: first.body.saleId,
      price: 100_000,
      warrantyDays: 90,
      costSnapshot: unit.cost,
    });
    const second = await api.post(shop('/sales'), {
      lines: [{ itemId: unit.id, price: 100_000 }],
      payments: [{ amount: 100_000, method: 'card' }],
    });
    expect(second.body.error.code).toBe('item_not_in_stock');
  });
});

describe('idempotency keys', () => {
  it('a repeated key gets the same answer and books nothing twice', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const product = await productWithStock(api, MERKEZ, 2);
    const body = {
      branchId: MERKEZ,
      lines: [{ productId: product.id, quantity: 1, price: 2000 }],
      payments: [{ amount: 2000, method: 'cash' }],
    };
    const sales = s.store.state.sales.length;
    const first = await api.post(shop('/sales'), body, { 'Idempotency-Key': 'retry-after-timeout-1' });
    const again = await api.post(shop('/sales'), body, { 'Idempotency-Key': 'retry-after-timeout-1' });
    expect(again).toMatchObject({ status: first.status, body: first.body });
    expect(s.store.state.sales.length).toBe(sales + 1);
    expect(await levelIn(api, product.id, MERKEZ)).toBe(product.units - 1);

    const other = await api.post(
      shop('/sales'),
      { ...body, payments: [] },
      { 'Idempotency-Key': 'retry-after-timeout-1' },
    );
    expect(other).toMatchObject({ status: 409, body: { error: { code: 'idempotency_key_reused' } } });
    expect(s.store.state.sales.length).toBe(sales + 1);
    const fresh = await api.post(shop('/sales'), body, { 'Idempotency-Key': 'a-new-dialog-key' });
    expect(fresh.body.saleId).not.toBe(first.body.saleId);
  });

  it('a corrected repeat of a booked attempt is refused as a spent key, not as wrong input, and books nothing', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const key = { 'Idempotency-Key': 'expense-dialog-42' };
    const entry = (amount: number) =>
      api.post(
        shop('/money-entries'),
        { branchId: MERKEZ, kind: 'expense', category: 'rent', amount, method: 'cash' },
        key,
      );
    const entries = s.store.state.moneyEntries.length;
    const first = await entry(123_450);
    expect(first.status).toBe(200);
    // The answer was lost; the clerk corrects the amount and saves again in the same dialog.
    const corrected = await entry(124_350);
    expect(corrected).toMatchObject({ status: 409, body: { error: { code: 'idempotency_key_reused' } } });
    expect(s.store.state.moneyEntries.length).toBe(entries + 1);
    expect(s.store.state.moneyEntries.find((e) => e.id === first.body.entry.id)?.amount).toBe(123_450);
    // The very first values still get the first answer.
    expect(await entry(123_450)).toMatchObject({ status: 200, body: first.body });
  });

  it('a failed attempt keeps nothing, so the same key may succeed later', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const contact = await newContact(api, 'Tahsilat Kişisi', '0533 444 55 66');
    const key = { 'Idempotency-Key': 'account-payment-7' };
    const refused = await api.post(
      shop(`/contacts/${contact}/payments`),
      { amount: 1000, method: 'cash', branchId: '00000000-0000-4000-8000-000000000000' },
      key,
    );
    expect(refused.status).toBe(400);
    const accepted = await api.post(
      shop(`/contacts/${contact}/payments`),
      { amount: 1000, method: 'cash', branchId: MERKEZ },
      key,
    );
    expect(accepted.status).toBe(204);
  });

  it('two sends of one key at the same moment book once', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const product = await productWithStock(api, MERKEZ, 2);
    const body = {
      branchId: MERKEZ,
      lines: [{ productId: product.id, quantity: 1, price: 2000 }],
      payments: [{ amount: 2000, method: 'cash' }],
    };
    const [a, b] = await Promise.all(
      [1, 2].map(() => api.post(shop('/sales'), body, { 'Idempotency-Key': 'double-click-key' })),
    );
    expect(a!.body.saleId).toBe(b!.body.saleId);
    expect(await levelIn(api, product.id, MERKEZ)).toBe(product.units - 1);
  });

  it('a refused write rolls back only itself, never a write that ran beside it', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const answers = await Promise.all(
      Array.from({ length: 12 }, (_, i) =>
        api.post(
          shop('/contacts'),
          i % 2
            ? { name: `Eşzamanlı ${i}`, phone: `0532 700 00 ${String(10 + i)}` }
            : { name: `Hatalı ${i}`, phone: '12' },
        ),
      ),
    );
    expect(answers.map((a) => a.status)).toEqual(Array.from({ length: 12 }, (_, i) => (i % 2 ? 200 : 400)));
    const names = new Set(s.store.state.contacts.map((c) => c.name));
    for (let i = 1; i < 12; i += 2) expect(names.has(`Eşzamanlı ${i}`)).toBe(true);
  });

  it('keys are kept per caller, and must be 8 to 100 characters', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const manager = await as(s, 'manager');
    const entry = (api: typeof owner, branchId: string) =>
      api.post(
        shop('/money-entries'),
        { branchId, kind: 'income', category: 'scrap', amount: 5000, method: 'cash' },
        { 'Idempotency-Key': 'shared-key-123' },
      );
    const a = await entry(owner, MERKEZ);
    const b = await entry(manager, BESIKTAS);
    expect(a.body.entry.id).not.toBe(b.body.entry.id);
    expect((await owner.post(shop('/money-entries'), {}, { 'Idempotency-Key': 'short' })).status).toBe(400);
  });
});

describe('voids keep the record', () => {
  it('a voided sale stays listed with its reason; stock, payments and balance go back', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const product = await productWithStock(api, MERKEZ, 1);
    const buyer = await newContact(api, 'İptal Eden', '0534 111 00 00');
    const sale = await api.post(shop('/sales'), {
      branchId: MERKEZ,
      contactId: buyer,
      lines: [{ productId: product.id, quantity: 1, price: 9000 }],
      payments: [{ amount: 4000, method: 'cash' }],
    });
    expect((await api.get(shop(`/contacts/${buyer}`))).body.balance).toBe(5000);

    const voided = await api.post(shop(`/sales/${sale.body.saleId}/void`), { reason: '  Yanlış ürün  ' });
    expect(voided.status).toBe(204);
    const detail = await api.get(shop(`/sales/${sale.body.saleId}`));
    expect(detail.body.deal).toMatchObject({ voidReason: 'Yanlış ürün', voidedAt: expect.any(String), total: 9000 });
    expect(await levelIn(api, product.id, MERKEZ)).toBe(product.units);
    expect((await api.get(shop(`/contacts/${buyer}`))).body.balance).toBe(0);
    const deals = await api.get(shop('/deals?kind=sale'));
    expect(deals.body.deals.find((d: { id: string }) => d.id === sale.body.saleId).voidedAt).not.toBeNull();

    expect((await api.post(shop(`/sales/${sale.body.saleId}/void`), { reason: 'tekrar' })).body.error.code).toBe(
      'already_voided',
    );
    expect((await api.post(shop(`/sales/${sale.body.saleId}/void`), { reason: '   ' })).body.error.code).toBe(
      'validation_failed',
    );
  });

  it('a payment of a sale is voided only with its sale; an account payment on its own, once', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const product = await productWithStock(api, MERKEZ, 1);
    const buyer = await newContact(api, 'Ödeme İptal', '0535 222 00 00');
    await api.post(shop('/sales'), {
      branchId: MERKEZ,
      contactId: buyer,
      lines: [{ productId: product.id, quantity: 1, price: 9000 }],
      payments: [{ amount: 9000, method: 'cash' }],
    });
    await api.post(shop(`/contacts/${buyer}/payments`), {
      amount: 1500,
      method: 'card',
      direction: 'out',
      branchId: MERKEZ,
    });
    const ledger = (await api.get(shop(`/contacts/${buyer}/ledger`))).body.entries as {
      paymentId: string | null;
      saleId: string | null;
      direction: string;
    }[];
    const dealPayment = ledger.find((e) => e.saleId && e.paymentId)!;
    const accountPayment = ledger.find((e) => !e.saleId && e.paymentId)!;
    expect((await api.post(shop(`/payments/${dealPayment.paymentId}/void`), {})).body.error.code).toBe(
      'payment_of_deal',
    );
    expect((await api.post(shop(`/payments/${accountPayment.paymentId}/void`), {})).status).toBe(204);
    expect((await api.post(shop(`/payments/${accountPayment.paymentId}/void`), {})).body.error.code).toBe(
      'payment_voided',
    );
    const after = (await api.get(shop(`/contacts/${buyer}/ledger`))).body.entries;
    expect(after[0]).toMatchObject({ source: 'payment_void', amount: -1500, balance: 0, direction: 'out' });
  });
});

describe('paging', () => {
  it('walks a list with offset and next until next is null, each row once', async () => {
    const api = await as(standIn(), 'owner');
    const seen: string[] = [];
    let offset: number | null = 0;
    let pages = 0;
    while (offset !== null) {
      const answer = await api.get(shop(`/repairs?status=closed&offset=${offset}`));
      expect(answer.status).toBe(200);
      seen.push(...answer.body.repairs.map((r: { id: string }) => r.id));
      offset = answer.body.next ?? null;
      pages++;
    }
    expect(pages).toBeGreaterThan(2);
    expect(new Set(seen).size).toBe(seen.length);
    const first = await api.get(shop('/repairs?status=closed'));
    expect(seen.length).toBe(first.body.counts.closed);
  });
});

describe('roles, enforced by the API', () => {
  it.each([
    ['staff', 'delete a contact', 'DELETE', '/contacts/:contact'],
    ['staff', 'adjust stock', 'POST', '/products/:product/adjust'],
    ['staff', 'read the analytics', 'GET', '/analytics/report'],
    ['staff', 'list the team', 'GET', '/members'],
    ['manager', 'change the shop settings', 'PATCH', ''],
    ['manager', 'add a branch', 'POST', '/branches'],
    ['manager', 'invite a manager', 'POST', '/invitations'],
  ] as const)('%s may not %s', async (account, _, method, template) => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const contact = (await owner.get(shop('/contacts'))).body.contacts[0].id;
    const product = (await owner.get(shop('/products'))).body.products[0].id;
    const path = shop(template.replace(':contact', contact).replace(':product', product));
    const bodies: Record<string, unknown> = {
      '/products/:product/adjust': {
        branchId: account === 'staff' ? MERKEZ : BESIKTAS,
        mode: 'delta',
        value: -1,
        reason: 'lost',
      },
      '': { pickupDays: 20 },
      '/branches': { name: 'Üsküdar' },
      '/invitations': { role: 'manager', branchIds: [BESIKTAS] },
    };
    const api = await as(s, account);
    const answer =
      method === 'GET'
        ? await api.get(path)
        : method === 'DELETE'
          ? await api.delete(path)
          : method === 'PATCH'
            ? await api.patch(path, bodies[template])
            : await api.post(path, bodies[template]);
    expect(answer.status).toBe(403);
    expect(answer.body.error.code).toBe('forbidden');
  });

  it('staff get no money figures in the summary; the owner does', async () => {
    const s = standIn();
    expect((await (await as(s, 'staff')).get(shop('/summary'))).body).toMatchObject({ finances: null, trade: null });
    expect((await (await as(s, 'owner')).get(shop('/summary'))).body.finances.netProfit30).toEqual(expect.any(Number));
  });

  it('a manager edits staff of his own branches only, never another manager or the owner', async () => {
    const s = standIn();
    const manager = await as(s, 'manager');
    const members = (await manager.get(shop('/members'))).body.members as { id: string; email: string }[];
    const byEmail = (email: string) => members.find((m) => m.email === email)!.id;
    expect(
      (await manager.patch(shop(`/members/${byEmail('calisan2@ulmora.test')}`), { branchIds: [BESIKTAS] })).status,
    ).toBe(200);
    expect(
      (await manager.patch(shop(`/members/${byEmail('calisan@ulmora.test')}`), { branchIds: [BESIKTAS] })).status,
    ).toBe(403);
    expect(
      (await manager.patch(shop(`/members/${byEmail('sahip@ulmora.test')}`), { branchIds: [BESIKTAS] })).status,
    ).toBe(403);
    expect((await manager.patch(shop(`/members/${byEmail('calisan2@ulmora.test')}`), { role: 'manager' })).status).toBe(
      403,
    );
  });

  it('a platform administrator sees any shop read-only: reads pass, writes are refused', async () => {
    const s = standIn();
    const admin = await as(s, 'admin');
    const view = await admin.get(shop());
    expect(view.body).toMatchObject({ viewOnly: true, branchCount: 2 });
    expect((await admin.post(shop('/contacts'), { name: 'Yasak Kişi' })).status).toBe(403);
    const stranger = await as(s, 'noShop');
    expect((await stranger.get(shop())).status).toBe(403);
  });
});

describe('the branch header', () => {
  it('narrows lists to the named branch and refuses a branch the member may not use', async () => {
    const s = standIn();
    const owner = await as(s, 'owner', { 'x-branch-id': BESIKTAS });
    const rows = (await owner.get(shop('/repairs?status=open'))).body.repairs as { branchId: string }[];
    expect(rows.length).toBeGreaterThan(0);
    expect(new Set(rows.map((r) => r.branchId))).toEqual(new Set([BESIKTAS]));

    const staff = await as(s, 'staff', { 'x-branch-id': BESIKTAS });
    expect((await staff.get(shop('/repairs'))).status).toBe(403);
    const staffOwn = await as(s, 'staff');
    const own = (await staffOwn.get(shop('/repairs?status=open'))).body.repairs as { branchId: string }[];
    expect(own.every((r) => r.branchId === MERKEZ)).toBe(true);
    expect((await staffOwn.get(shop())).body.branches.map((b: { name: string }) => b.name)).toEqual(['Merkez']);
  });
});

describe('the desktop version check', () => {
  it('answers app_outdated to a version below the minimum, whatever was asked', async () => {
    const s = standIn({ minDesktopVersion: '0.2.0' });
    const answer = await client(s, null, { 'x-desktop-version': '0.1.2' }).get('/v1/me');
    expect(answer.status).toBe(426);
    expect(answer.body.error.code).toBe('app_outdated');
    const current = await client(s, null, { 'x-desktop-version': '0.2.0' }).get('/v1/me');
    expect(current.body.error.code).toBe('unauthorized');
  });
});

describe('CORS', () => {
  it.each([
    ['ulmora://localhost', true],
    ['http://ulmora.localhost', true],
    ['http://ulmora.localhost.evil.example', false],
    ['http://127.0.0.1:5173', true],
    ['http://localhost:4173', true],
    ['https://evil.example', false],
    ['http://127.0.0.1.evil.example', false],
  ])('a preflight from %s is allowed: %s', async (origin, allowed) => {
    const s = standIn();
    const answer = await read(
      await s.app.request('/v1/me', {
        method: 'OPTIONS',
        headers: {
          origin,
          'access-control-request-method': 'POST',
          'access-control-request-headers': 'authorization,x-desktop-version,x-branch-id,idempotency-key,content-type',
        },
      }),
    );
    expect(answer.headers.get('access-control-allow-origin')).toBe(allowed ? origin : null);
    if (allowed) {
      expect(answer.headers.get('access-control-allow-headers')).toContain('idempotency-key');
      expect(answer.headers.get('access-control-allow-headers')).toContain('x-client-info');
    }
  });
});
