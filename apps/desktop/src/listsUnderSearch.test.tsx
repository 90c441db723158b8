// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { Suspense, type ComponentType, type ReactNode } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, it, vi } from 'vitest';
import { contactTexts, deviceTexts, modelTexts, newRepairTexts, productTexts, repairTexts } from '../domain';
import { ModelPicker } from '../shell/records/DevicePicker';
import {
  emptyWhileTheNextAnswerComes,
  focusBackWhenItsRowGoes,
  tapInRecordList,
  tapWhileTheNextAnswerComes,
} from '../shell/records/testing/pressRows';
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
 * made on, whatever answer comes meanwhile, marks its rows and its "nothing
 * matched" line stale from the first key of another text, and hands the focus
 * of a row that goes away back to its box: a list that left out any of it
 * fails here.
 */

const searchBox = (name: string) => screen.getByRole('searchbox', { name });

const screenAt = (path: string) => {
  const Screen = plugins.screens[`/${path.split('/')[1]}` as keyof typeof plugins.screens] as ComponentType;
  return <Screen />;
};

/**
 * A record list's screen: its rows are links, and a tap opens the record's
 * address; `empty` is its line when nothing matches the search.
 */
const recordLists: Array<{ name: string; path: string; box: string; empty: string }> = [
  { name: 'the repairs list', path: '/repairs', box: repairTexts.search, empty: repairTexts.empty },
  { name: 'the contacts list', path: '/contacts', box: contactTexts.search, empty: contactTexts.emptySearch },
  { name: 'the devices in stock', path: '/stock/devices', box: deviceTexts.search, empty: deviceTexts.noMatches },
  { name: 'the products', path: '/stock/products', box: productTexts.search, empty: productTexts.noMatches },
  { name: 'the sales', path: '/deals/sale', box: productTexts.dealSearch, empty: productTexts.noDealMatches },
  { name: 'the shop’s models', path: '/models', box: modelTexts.search, empty: modelTexts.noResults },
];

/** Shows a record list's screen under a memory router, once its box is there. */
async function showRecordList({ path, box }: { path: string; box: string }) {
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
  return { router, queryClient };
}

/**
 * A picker: its rows name the record in bold, and a tap hands the record to
 * the form; `empty` is its line when nothing matches the search.
 */
const pickers: Array<{
  name: string;
  box: () => HTMLElement;
  rows: string;
  empty: string;
  open?: () => void;
  render(shopId: string, picked: (name: string) => void): ReactNode;
}> = [
  {
    name: 'the customer picker',
    box: () => screen.getByRole('searchbox', { name: 'İsim veya telefonla ara' }),
    rows: 'button.rec-result',
    empty: newRepairTexts.noCustomers,
    render: (shopId, picked) => (
      <ContactPickerHarness shopId={shopId} onPicked={(contact) => contact && picked(contact.name)} />
    ),
  },
  {
    name: 'the model picker',
    box: () => screen.getByRole('searchbox', { name: /Model ara/ }),
    rows: 'button.rec-result',
    empty: newRepairTexts.noModels,
    render: (shopId, picked) => <ModelPicker shopId={shopId} onPick={(m) => picked(`${m.brand} ${m.name}`)} />,
  },
  {
    name: 'the sale’s drop-down',
    box: () => screen.getByRole('combobox', { name: productTexts.searchBoth }),
    rows: '[role="option"]',
    empty: productTexts.noMatches,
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
    empty: productTexts.noMatches,
    render: (shopId, picked) => <ProductPicker shopId={shopId} onPick={(product) => picked(product.name)} />,
  },
];

/** Shows a picker, once its box is there; a drop-down opens with a click in its box. */
async function showPicker(c: (typeof pickers)[number], picked: (name: string) => void = () => {}) {
  const { queryClient } = renderInShop((shopId) => c.render(shopId, picked));
  await screen.findByRole(c.rows.startsWith('button') ? 'searchbox' : 'combobox', {}, { timeout: TEST_PATIENCE_MS });
  if (c.rows === '[role="option"]') fireEvent.click(c.box());
  return { queryClient };
}

describe('a tap on a row while the next text’s answer comes', () => {
  it.each(recordLists)(
    '$name opens the record tapped',
    async (c) => {
      const { router, queryClient } = await showRecordList(c);
      await tapInRecordList({ router, path: c.path, box: c.box, queryClient });
    },
    TEST_PATIENCE_MS,
  );

  it.each(pickers)(
    '$name takes the record tapped',
    async (c) => {
      let last: string | null = null;
      const { queryClient } = await showPicker(c, (name) => {
        last = name;
      });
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

/** Every list and picker above, with how to show it. */
const everyList = [
  ...recordLists.map((c) => ({ ...c, show: () => showRecordList(c), box: () => searchBox(c.box), rows: 'a[href]' })),
  ...pickers.map((c) => ({ ...c, show: () => showPicker(c) })),
];

describe('the line that nothing matched while the next text’s answer comes', () => {
  it.each(everyList)(
    '$name marks it stale',
    async (c) => {
      await c.show();
      await emptyWhileTheNextAnswerComes(c);
    },
    TEST_PATIENCE_MS,
  );
});

describe('a focused row whose record the next answer lacks', () => {
  // A drop-down's hits never take the focus: its box keeps it.
  it.each(everyList.filter((c) => c.rows !== '[role="option"]'))(
    '$name hands the focus back to its box',
    async (c) => {
      await c.show();
      await focusBackWhenItsRowGoes(c);
    },
    TEST_PATIENCE_MS,
  );
});
