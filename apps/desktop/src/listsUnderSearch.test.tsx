// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { Suspense, type ComponentType, type ReactNode } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, it, vi } from 'vitest';
import { contactTexts, deviceTexts, modelTexts, productTexts, repairTexts } from '../domain';
import { ModelPicker } from '../shell/records/DevicePicker';
import { tapInRecordList, tapWhileTheNextAnswerComes } from '../shell/records/testing/pressRows';
import { ContactPickerHarness, renderInShop } from '../shell/records/testing/render';
import { DEMO_MERKEZ, standInForEachTest } from '../shell/records/testing/standIn';
import { TEST_PATIENCE_MS } from '../shell/testing/patience';
import { ProductPicker } from '../trade/purchase/ProductPicker';
import { StockPicker } from '../trade/sale/StockPicker';
import { plugins } from './plugins';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

standInForEachTest();

afterEach(cleanup);

/**
 * Every list and picker under a search box takes a tap on the row it was
 * made on, whatever answer comes meanwhile, and marks its rows stale from the
 * first key of another text: a list that left out any of it fails here.
 */

const screenAt = (path: string) => {
  const Screen = plugins.screens[`/${path.split('/')[1]}` as keyof typeof plugins.screens] as ComponentType;
  return <Screen />;
};

/** A record list's screen: its rows are links, and a tap opens the record's address. */
const recordLists: Array<{ name: string; path: string; box: string }> = [
  { name: 'the repairs list', path: '/repairs', box: repairTexts.search },
  { name: 'the contacts list', path: '/contacts', box: contactTexts.search },
  { name: 'the devices in stock', path: '/stock/devices', box: deviceTexts.search },
  { name: 'the products', path: '/stock/products', box: productTexts.search },
  { name: 'the sales', path: '/deals/sale', box: productTexts.dealSearch },
  { name: 'the shop’s models', path: '/models', box: modelTexts.search },
];

/** A picker: its rows name the record in bold, and a tap hands the record to the form. */
const pickers: Array<{
  name: string;
  box: () => HTMLElement;
  rows: string;
  open?: () => void;
  render(shopId: string, picked: (name: string) => void): ReactNode;
}> = [
  {
    name: 'the customer picker',
    box: () => screen.getByRole('searchbox', { name: 'İsim veya telefonla ara' }),
    rows: 'button.rec-result',
    render: (shopId, picked) => (
      <ContactPickerHarness shopId={shopId} onPicked={(contact) => contact && picked(contact.name)} />
    ),
  },
  {
    name: 'the model picker',
    box: () => screen.getByRole('searchbox', { name: /Model ara/ }),
    rows: 'button.rec-result',
    render: (shopId, picked) => <ModelPicker shopId={shopId} onPick={(m) => picked(`${m.brand} ${m.name}`)} />,
  },
  {
    name: 'the sale’s drop-down',
    box: () => screen.getByRole('combobox', { name: productTexts.searchBoth }),
    rows: '[role="option"]',
    render: (shopId, picked) => (
      <StockPicker
        shopId={shopId}
        branchId={DEMO_MERKEZ}
        onDevice={(unit) => picked(unit.device)}
        onProduct={(product) => picked(product.name)}
      />
    ),
  },
  {
    name: 'the purchase’s drop-down',
    box: () => screen.getByRole('combobox', { name: productTexts.search }),
    rows: '[role="option"]',
    render: (shopId, picked) => <ProductPicker shopId={shopId} onPick={(product) => picked(product.name)} />,
  },
];

describe('a tap on a row while the next text’s answer comes', () => {
  it.each(recordLists)(
    '$name opens the record tapped',
    async ({ path, box }) => {
      const router = createMemoryRouter(
        [
          {
            path: `/${path.split('/')[1]}/:id?/:mode?`,
            element: <Suspense fallback={null}>{screenAt(path)}</Suspense>,
          },
        ],
        { initialEntries: [path] },
      );
      const { queryClient } = renderInShop(() => <RouterProvider router={router} />);
      await screen.findByRole('searchbox', { name: box }, { timeout: TEST_PATIENCE_MS });
      await tapInRecordList({ router, path, box, queryClient });
    },
    TEST_PATIENCE_MS,
  );

  it.each(pickers)(
    '$name takes the record tapped',
    async (c) => {
      let last: string | null = null;
      const { queryClient } = renderInShop((shopId) =>
        c.render(shopId, (name) => {
          last = name;
        }),
      );
      await screen.findByRole(
        c.rows.startsWith('button') ? 'searchbox' : 'combobox',
        {},
        { timeout: TEST_PATIENCE_MS },
      );
      // A drop-down opens with a click in its box.
      if (c.rows === '[role="option"]') fireEvent.click(c.box());
      await tapWhileTheNextAnswerComes({
        box: c.box,
        rows: c.rows,
        record: (row) => row.querySelector('strong')?.textContent ?? null,
        picked: () => last,
        queryClient,
      });
    },
    TEST_PATIENCE_MS,
  );
});
