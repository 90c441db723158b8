// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import type { AnalyticsReport } from '../../domain';
import { sent } from '../../shell/records/testing/api';
import { standInForEachTest } from '../../shell/records/testing/standIn';
import { renderScreen } from '../testing/screen';
import { AnalyticsScreen } from './AnalyticsScreen';
import { ActivityHeatmap, ReceivablesCard, RepairsCard } from './ReportCards';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

const reportRanges = () =>
  sent.filter((r) => r.url.pathname.endsWith('/analytics/report')).map((r) => r.url.searchParams.get('range'));
const sourcesCard = () => screen.getByRole('heading', { name: 'Kârın kaynağı' }).closest('section')!;
/** The sub-line of the profit card, which names the period shown. */
const profitSub = () =>
  screen.getByRole('heading', { name: 'Net kâr' }).closest('section')!.querySelector('.acc-an-head span')?.textContent;

describe('the analytics screen', () => {
  it('keeps the previous period half shown until the new one arrives, then starts it without a selection, and remembers it', async () => {
    const { unmount } = renderScreen('/analytics', AnalyticsScreen, { section: '/analytics' });
    await screen.findByRole('heading', { name: 'Net kâr' });
    expect(profitSub()).toBe('Son 30 gün, günlük');
    expect(screen.getByRole('tab', { name: '30 gün' }).getAttribute('aria-selected')).toBe('true');
    // The owner exports from here.
    expect(screen.getByRole('button', { name: "Excel'e aktar" })).toBeTruthy();

    const slots = within(sourcesCard()).getAllByTestId('bar-slot');
    expect(slots).toHaveLength(30);
    fireEvent.pointerEnter(slots[29]!);
    expect(within(sourcesCard()).queryByText('Son 30 gün, günlük')).toBeNull();

    await api.delayNext({ path: '/v1/shops/*/analytics/report', ms: 600 });
    fireEvent.click(screen.getByRole('tab', { name: '1 yıl' }));
    const grid = document.querySelector('.acc-an-grid')!;
    expect(grid.className).toContain('acc-an-stale');
    expect(profitSub()).toBe('Son 30 gün, günlük');

    await waitFor(() => expect(profitSub()).toBe('Son 1 yıl, aylık'));
    expect(document.querySelector('.acc-an-grid')!.className).not.toContain('acc-an-stale');
    expect(within(sourcesCard()).getByText('Son 1 yıl, aylık')).toBeTruthy();
    expect(within(sourcesCard()).getAllByTestId('bar-slot')).toHaveLength(12);
    expect(screen.getByRole('img', { name: 'Net kâr' })).toBeTruthy();

    unmount();
    sent.length = 0;
    renderScreen('/analytics', AnalyticsScreen, { section: '/analytics' });
    expect((await screen.findByRole('tab', { name: '1 yıl' })).getAttribute('aria-selected')).toBe('true');
    await waitFor(() => expect(profitSub()).toBe('Son 1 yıl, aylık'));
    expect(reportRanges()).toEqual(['12m']);
  });

  it('shows a manager no export button', async () => {
    await api.signInAs('manager');
    try {
      renderScreen('/analytics', AnalyticsScreen, { section: '/analytics' });
      await screen.findByRole('heading', { name: 'Kârın kaynağı' });
      expect(screen.queryByRole('button', { name: "Excel'e aktar" })).toBeNull();
      // The manager works in one branch: no branch comparison.
      expect(screen.queryByRole('heading', { name: 'Şubeler' })).toBeNull();
    } finally {
      await act(() => api.signInAs('owner'));
    }
  });
});

function inRouter(node: React.ReactNode) {
  const router = createMemoryRouter([{ path: '*', element: node }]);
  render(<RouterProvider router={router} />);
  return router;
}

function grid(...cells: Array<[number, number, number]>): number[][] {
  const rows = Array.from({ length: 7 }, () => Array<number>(24).fill(0));
  for (const [day, hour, count] of cells) rows[day]![hour] = count;
  return rows;
}

describe('the report cards', () => {
  it('shows the active hours of the heat map, the busiest hour, and the hour under the pointer', () => {
    inRouter(<ActivityHeatmap grid={grid([1, 10, 4], [5, 17, 1], [3, 12, 4])} />);
    const readout = screen.getByRole('status');
    // Tuesday and Thursday tie at 4: the earlier weekday wins.
    expect(readout.textContent).toBe('En yoğun: Salı 10:00');
    const hours = [...document.querySelectorAll('.acc-heat-hours span')].slice(1).map((s) => s.textContent);
    expect(hours).toEqual(['', '10', '', '12', '', '14', '', '16', '', '18']);
    const cells = document.querySelectorAll<HTMLElement>('.acc-heat-row:not(.acc-heat-hours) .acc-heat-cell');
    expect(cells).toHaveLength(7 * 10);
    // Saturday is the sixth row; hour 17 is the ninth shown column (9..18).
    const saturday17 = cells[5 * 10 + 8]!;
    expect(saturday17.dataset.count).toBe('1');
    expect(Number(saturday17.style.opacity)).toBeCloseTo(0.18 + 0.82 / 4, 5);
    fireEvent.pointerEnter(saturday17);
    expect(readout.textContent).toBe('Cumartesi 17:00 · 1 işlem');
    expect(saturday17.className).toContain('acc-heat-here');
    fireEvent.pointerLeave(document.querySelector('.acc-heat')!);
    expect(readout.textContent).toBe('En yoğun: Salı 10:00');
  });

  it('says so when nothing happened in the period', () => {
    inRouter(<ActivityHeatmap grid={grid()} />);
    expect(screen.getByText('Bu dönemde işlem yok.')).toBeTruthy();
  });

  it('shows deliveries on the promised day, and a dash without promises', () => {
    const repairs: AnalyticsReport['repairs'] = {
      received: 12,
      delivered: 10,
      avgDays: 2.5,
      onTime: { kept: 7, promised: 9 },
      faults: [{ code: 'screen', count: 5 }],
    };
    const { unmount } = render(<RepairsCard repairs={repairs} />);
    expect(screen.getByText('%78')).toBeTruthy();
    expect(screen.getByText('9 sözden 7')).toBeTruthy();
    expect(screen.getByText('2,5 gün')).toBeTruthy();
    unmount();
    render(
      <RepairsCard
        repairs={{ ...repairs, received: 0, avgDays: null, onTime: { kept: 0, promised: 0 }, faults: [] }}
      />,
    );
    expect(screen.getAllByText('—')).toHaveLength(2);
    expect(screen.queryByText(/sözden/)).toBeNull();
    expect(screen.getByText('Bu dönemde servis kaydı yok.')).toBeTruthy();
  });

  it('names how long each debtor has waited and opens the contact', async () => {
    const router = inRouter(
      <ReceivablesCard
        receivables={{
          total: 500_000,
          buckets: [
            { bucket: '0-30', amount: 200_000 },
            { bucket: '90+', amount: 300_000 },
          ],
          top: [
            { contactId: 'c-today', name: 'Ayşe', days: 0, balance: 200_000 },
            { contactId: 'c-old', name: 'Mehmet', days: 120, balance: 300_000 },
          ],
        }}
      />,
    );
    expect(screen.getByText('Bugünkü borç').className).toBe('muted');
    expect(screen.getByText('120 gündür bekleyen borç var').className).toBe('acc-loss');
    expect(screen.getByText('90 günden fazla')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Mehmet/ }));
    await waitFor(() => expect(router.state.location.pathname).toBe('/contacts/c-old'));
  });

  it('says nobody owes the shop when the total is 0', () => {
    inRouter(<ReceivablesCard receivables={{ total: 0, buckets: [], top: [] }} />);
    expect(screen.getByText('Kimsenin size borcu yok.')).toBeTruthy();
  });
});
