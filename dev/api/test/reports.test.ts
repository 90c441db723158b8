import { describe, expect, it } from 'vitest';
import { as, BESIKTAS, MERKEZ, SHOP, standIn } from './helpers.ts';

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;
const sum = (values: number[]) => values.reduce((a, b) => a + b, 0);

describe('the cash book', () => {
  it('staff see only what they entered today; owners the whole book with month totals of live entries', async () => {
    const s = standIn();
    const staff = await as(s, 'staff');
    const owner = await as(s, 'owner');
    const mine = await staff.post(
      shop('/money-entries'),
      {
        branchId: MERKEZ,
        kind: 'expense',
        category: 'custom',
        customCategory: '  Kırtasiye   malzemesi ',
        amount: 12_345,
        method: 'cash',
      },
      { 'Idempotency-Key': 'money-form-1' },
    );
    expect(mine.body.entry).toMatchObject({
      category: 'custom',
      customCategory: 'Kırtasiye malzemesi',
      occurredOn: '2026-12-13',
      branch: 'Merkez',
      by: 'Can Demir',
    });
    expect((await staff.get(shop('/money-entries'))).body.entries.map((e: { id: string }) => e.id)).toEqual([
      mine.body.entry.id,
    ]);

    await owner.post(shop('/money-entries'), {
      branchId: BESIKTAS,
      kind: 'income',
      category: 'scrap',
      amount: 40_000,
      method: 'cash',
      occurredOn: '2026-12-01',
    });
    const all = (await owner.get(shop('/money-entries?month=2026-12'))).body;
    const december = all.months.find((m: { month: string }) => m.month === '2026-12');
    const live = (kind: string) =>
      sum(
        s.store.state.moneyEntries
          .filter((e) => e.kind === kind && !e.voidedAt && e.occurredOn.startsWith('2026-12'))
          .map((e) => e.amount),
      );
    expect(december).toEqual({ month: '2026-12', income: live('income'), expense: live('expense') });
    expect((await owner.get(shop('/money-entries/categories?kind=expense'))).body.categories).toEqual(
      expect.arrayContaining(['Kırtasiye malzemesi', 'Reklam']),
    );

    expect((await staff.post(shop(`/money-entries/${mine.body.entry.id}/void`), { reason: 'Yanlış' })).status).toBe(
      204,
    );
    expect(
      (await staff.post(shop(`/money-entries/${mine.body.entry.id}/void`), { reason: 'Yanlış' })).body.error.code,
    ).toBe('already_voided');
  });

  it.each([
    ['rent as income', { kind: 'income', category: 'rent' }, 'unknown category'],
    ['a custom category without its name', { kind: 'expense', category: 'custom' }, 'name required'],
    ['an amount above the cash-book bound', { kind: 'expense', category: 'rent', amount: 1_000_000_001 }, 'too large'],
  ])('refuses %s', async (_, patch, message) => {
    const api = await as(standIn(), 'owner');
    const answer = await api.post(shop('/money-entries'), { branchId: MERKEZ, amount: 1000, method: 'cash', ...patch });
    expect(answer.body.error.details.issues.map((i: { message: string }) => i.message)).toContain(message);
  });
});

describe('the summary and the analytics', () => {
  it('the summary agrees with the daily figures and the repairs list', async () => {
    const api = await as(standIn(), 'owner');
    const summary = (await api.get(shop('/summary'))).body;
    const f = summary.finances;
    expect(f.netProfit30).toBe(
      f.deviceProfit30 + f.productProfit30 + f.repairProfit30 + f.otherIncome30 - f.expenses30,
    );
    const daily = (await api.get(shop('/analytics'))).body;
    expect(daily.daily).toHaveLength(30);
    expect(daily.daily.at(-1).day).toBe('2026-12-13');
    expect(sum(daily.daily.map((d: { net: number }) => d.net))).toBe(f.netProfit30);
    expect(summary.overdue.count).toBe((await api.get(shop('/repairs?due=overdue'))).body.repairs.length);
    expect(summary.openRepairs).toBe((await api.get(shop('/repairs'))).body.counts.open);
    expect(summary.overdue.repairs.length).toBeLessThanOrEqual(5);
  });

  it.each([
    ['7d', 7, 7],
    ['30d', 30, 30],
    ['12w', 12, 84],
    ['12m', 12, 12],
  ])('the %s report has %i buckets and %i points, and its total is their sum', async (range, buckets, minPoints) => {
    const api = await as(standIn(), 'manager');
    const report = (await api.get(shop(`/analytics/report?range=${range}`))).body;
    expect(report.range).toBe(range);
    expect(report.buckets).toHaveLength(buckets);
    expect(report.line.length).toBeGreaterThanOrEqual(minPoints);
    expect(report.total.net).toBe(sum(report.buckets.map((b: { net: number }) => b.net)));
    expect(report.heatmap).toHaveLength(7);
    expect(report.heatmap.every((row: number[]) => row.length === 24)).toBe(true);
    expect(report.stockAge.map((b: { bucket: string }) => b.bucket)).toEqual(['0-30', '30-60', '60-90', '90+']);
    expect(report.receivables.total).toBe(sum(report.receivables.buckets.map((b: { amount: number }) => b.amount)));
    // The manager works in one branch: no comparison between branches.
    expect(report.branches).toBeNull();
  });

  it('the owner sees profit by branch, which adds up to the whole', async () => {
    const api = await as(standIn(), 'owner');
    const report = (await api.get(shop('/analytics/report?range=30d'))).body;
    expect(report.branches.map((b: { name: string }) => b.name)).toEqual(['Merkez', 'Beşiktaş']);
    expect(sum(report.branches.map((b: { net: number }) => b.net))).toBe(report.total.net);
  });
});

describe('the phone print queue', () => {
  const device = { id: '3f2b8c1e-4a5d-4e6f-8a7b-9c0d1e2f3a4b', name: 'KASA-PC', os: 'windows', printer: 'Zebra ZD220' };

  it('a job goes to the computer that holds the counter, once, and is finished once', async () => {
    const s = standIn();
    const events: string[] = [];
    s.bus.on('print-job', (e) => events.push(`job ${e.branchId}`));
    s.bus.on('print-counter', (e) => events.push(`counter ${e.branchId}`));
    const owner = await as(s, 'owner');
    const repair = (await owner.get(shop('/repairs'))).body.repairs.find(
      (r: { branchId: string }) => r.branchId === MERKEZ,
    );

    expect((await owner.post(shop('/print-jobs'), { repairId: repair.id })).body.error.code).toBe(
      'print_counter_offline',
    );
    const taken = await owner.post(shop('/print-counters/take'), { branchId: MERKEZ, device });
    expect(taken.body.counter).toMatchObject({
      deviceId: device.id,
      name: 'KASA-PC',
      userName: 'Murat Yıldız',
      online: true,
    });
    const job = (await owner.post(shop('/print-jobs'), { repairId: repair.id })).body.job;
    expect(job).toEqual({ id: expect.any(String), repairId: repair.id });

    const other = { ...device, id: '7d1e2f3a-5b6c-4d7e-9f80-a1b2c3d4e5f6' };
    expect((await owner.post(shop('/print-jobs/claim'), { branchId: MERKEZ, device: other })).body.job).toBeNull();
    expect((await owner.post(shop('/print-jobs/claim'), { branchId: MERKEZ, device })).body.job).toEqual(job);
    expect((await owner.post(shop('/print-jobs/claim'), { branchId: MERKEZ, device })).body.job).toBeNull();
    expect(
      (await owner.post(shop(`/print-jobs/${job.id}/finish`), { ok: false, error: 'Yazıcıda etiket bitmiş.' })).status,
    ).toBe(204);
    expect((await owner.post(shop(`/print-jobs/${job.id}/finish`), { ok: true })).body.error.code).toBe(
      'print_job_closed',
    );

    await owner.post(shop('/print-counters/release'), { branchId: MERKEZ, deviceId: device.id });
    expect((await owner.get(shop('/print-counters'))).body.counters).toEqual([]);
    expect(events).toEqual([`counter ${MERKEZ}`, `job ${MERKEZ}`, `counter ${MERKEZ}`]);
  });
});
