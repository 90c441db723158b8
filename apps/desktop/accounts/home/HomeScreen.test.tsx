// @vitest-environment jsdom
import { screen, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { formatMoney, type RepairListItem, type ShopSummary } from '../../domain';
import { sent } from '../../shell/records/testing/api';
import { renderInShop } from '../../shell/records/testing/render';
import { DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { trendMark } from '../periods';
import { renderScreen } from '../testing/screen';
import { DueRepairs, HomeScreen } from './HomeScreen';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

/** The home summary against the stand-in: what each role and each set of modules shows. */

const api = standInForEachTest();

const asked = (path: string) =>
  sent.some((r) => r.method === 'GET' && r.url.pathname === `/v1/shops/${DEMO_SHOP}${path}`);

describe('the home summary', () => {
  it('shows the owner the profit with its trend and curve, today’s trade, the stock and the due repairs', async () => {
    const summary = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/summary`)).body as ShopSummary;
    const daily = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/analytics`)).body as { previousNet30: number };
    const finances = summary.finances!;
    renderScreen('/', HomeScreen);

    const head = (await screen.findByText('Son 30 gün net kâr ›')).closest('a')!;
    expect(head.getAttribute('href')).toBe('/analytics');
    expect(head.getAttribute('title')).toBe('Analizi aç');
    expect(within(head).getByText(formatMoney(finances.netProfit30))).toBeTruthy();
    const mark = trendMark(finances.netProfit30, daily.previousNet30);
    if (mark)
      expect(await screen.findByText(`${mark.up ? '↑' : '↓'} ${mark.change} · önceki 30 güne göre`)).toBeTruthy();
    expect(await screen.findByRole('img', { name: 'Son 30 gün net kâr' })).toBeTruthy();
    for (const [label, value] of [
      ['Cihaz kârı', finances.deviceProfit30],
      ['Ürün kârı', finances.productProfit30],
      ['Tamir kârı', finances.repairProfit30],
    ] as const) {
      expect(within(screen.getByText(label).parentElement!).getByText(formatMoney(value))).toBeTruthy();
    }
    const linkOf = (text: string) =>
      screen
        .getAllByText(text)
        .map((el) => el.closest('a'))
        .find(Boolean)!;
    const links: Array<[string, string, string]> = [
      ['Diğer gelirler ›', `+${formatMoney(finances.otherIncome30)}`, '/money?kind=income'],
      ['Giderler ›', `−${formatMoney(finances.expenses30)}`, '/money?kind=expense'],
      ['Bugün satış', formatMoney(summary.trade!.sold), '/deals/sale'],
      ['Bugün alış', formatMoney(summary.trade!.bought), '/deals/purchase'],
      ['Açık tamir', String(summary.openRepairs), '/repairs'],
      ['Bugün teslim', String(summary.today.count), '/repairs?due=today'],
    ];
    for (const [label, value, href] of links) {
      expect(linkOf(label).getAttribute('href')).toBe(href);
      expect(within(linkOf(label)).getByText(value)).toBeTruthy();
    }

    const stock = screen.getByRole('link', { name: /^Stok/ });
    expect(stock.getAttribute('href')).toBe('/stock');
    expect(
      within(stock).getByText(`Toplam etiket değeri ${formatMoney(finances.stockWorth + finances.productStockWorth)}`),
    ).toBeTruthy();

    const overdue = screen.getAllByText('Gecikenler')[0]!.closest('a')!;
    expect(overdue.getAttribute('href')).toBe('/repairs?due=overdue');
    expect(overdue.className).toContain(summary.overdue.count > 0 ? 'acc-tile-alert' : 'acc-tile');
    const due = summary.overdue.repairs.length + summary.today.repairs.length;
    expect(screen.getAllByRole('link', { name: /#\d+/ })).toHaveLength(due);
    // All branches are selected: each ticket names its branch.
    expect(screen.getAllByTitle(/^Şube: (Merkez|Beşiktaş)$/)).toHaveLength(due);
  });

  it('never asks staff for the daily profit and shows them no money', async () => {
    await api.signInAs('staff');
    try {
      renderScreen('/', HomeScreen);
      await screen.findByRole('link', { name: /^Açık tamir/ });
      expect(asked('/summary')).toBe(true);
      expect(asked('/analytics')).toBe(false);
      expect(screen.queryByText(/Son 30 gün net kâr/)).toBeNull();
      expect(screen.queryByRole('link', { name: /^Stok/ })).toBeNull();
    } finally {
      await api.signInAs('owner');
    }
  });

  it('shows a products-only shop no repairs and only the product half of the stock', async () => {
    const changed = await api.call('PATCH', `/v1/shops/${DEMO_SHOP}`, { modules: ['products'] });
    expect(changed.status).toBe(200);
    renderScreen('/', HomeScreen);
    const stock = await screen.findByRole('link', { name: /^Stok/ });
    expect(within(stock).getByText('Ürün')).toBeTruthy();
    expect(within(stock).queryByText('Cihaz')).toBeNull();
    expect(within(stock).queryByText(/^Toplam/)).toBeNull();
    expect(screen.getByText('Ürün kârı')).toBeTruthy();
    expect(screen.queryByText('Cihaz kârı')).toBeNull();
    expect(screen.queryByText('Tamir kârı')).toBeNull();
    expect(screen.queryByRole('link', { name: /^Açık tamir/ })).toBeNull();
    expect(screen.queryByText('Gecikenler')).toBeNull();
  });

  it('shows the error with a retry when the summary fails', async () => {
    await api.failNext({ path: '/v1/shops/*/summary', status: 500, code: 'internal' });
    renderScreen('/', HomeScreen);
    const retry = await screen.findByRole('button', { name: 'Tekrar dene' });
    retry.click();
    expect(await screen.findByRole('link', { name: /^Açık tamir/ })).toBeTruthy();
  });
});

describe('due repairs', () => {
  const ticket = (n: number): RepairListItem => ({
    id: `r${n}`,
    ticketNo: 100 + n,
    status: 'in_repair',
    device: 'iPhone 13',
    contactName: 'Ayşe',
    faults: ['screen'],
    promisedAt: '2026-03-05T12:00:00Z',
    promisedUntil: null,
    deliveredAt: null,
    branchId: 'b1',
  });

  function show(kind: 'overdue' | 'today', count: number, shown: number) {
    const router = createMemoryRouter([
      {
        path: '/',
        element: (
          <DueRepairs kind={kind} view={{ count, repairs: Array.from({ length: shown }, (_, i) => ticket(i)) }} />
        ),
      },
    ]);
    renderInShop(() => <RouterProvider router={router} />);
  }

  it('links to all overdue tickets when more are due than were sent', async () => {
    show('overdue', 7, 5);
    const all = await screen.findByRole('link', { name: 'Tümünü gör (7)' });
    expect(all.getAttribute('href')).toBe('/repairs?due=overdue');
    expect(screen.getAllByRole('link', { name: /#10\d/ })).toHaveLength(5);
  });

  it.each([
    ['overdue', 'Geciken tamir yok.'],
    ['today', 'Bugün teslim edilecek tamir yok.'],
  ] as const)('says so when nothing is %s, without a see-all link', async (kind, text) => {
    show(kind, 0, 0);
    expect(await screen.findByText(text)).toBeTruthy();
    expect(screen.queryByRole('link', { name: /Tümünü gör/ })).toBeNull();
  });
});
