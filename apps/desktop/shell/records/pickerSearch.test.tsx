// @vitest-environment jsdom
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { contactListQuerySchema, modelSearchQuerySchema, searchLimit } from '../../domain';
import { ContactPicker, type PickedContact } from './ContactPicker';
import { ModelPicker } from './DevicePicker';
import { sent } from './testing/api';
import { renderInShop } from './testing/render';
import { DEMO_SHOP, standInForEachTest } from './testing/standIn';

vi.mock('../api/api', () => import('./testing/api'));

const api = standInForEachTest();

/** A record whose name is longer than a search may be: a clerk pastes it whole. */
async function longContact() {
  const name = 'Anadolu Yakası Cep Telefonu Ve Bilgisayar Teknik Servis Hizmetleri Limited Şirketi';
  const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/contacts`, { name, phone: '', email: '' });
  expect(created.status).toBeLessThan(300);
  return { typed: name, row: name };
}

async function longModel() {
  const name = 'Galaxy Tab Profesyonel Sürüm Klavyeli Kalemli Uzun Ömürlü Bataryalı';
  const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/models`, {
    brand: 'Samsung',
    name,
    category: 'tablet',
  });
  expect(created.status).toBeLessThan(300);
  return { typed: `Samsung ${name}`, row: `Samsung ${name}` };
}

function ContactHarness({ onPick }: { onPick(row: string): void }) {
  const [value, setValue] = useState<PickedContact | null>(null);
  return (
    <ContactPicker
      shopId={DEMO_SHOP}
      value={value}
      onChange={(contact) => {
        setValue(contact);
        if (contact) onPick(contact.name);
      }}
    />
  );
}

const resultRows = () =>
  screen
    .queryAllByRole('button')
    .filter((b) => b.classList.contains('rec-result'))
    .map((b) => b.textContent);

const pickers = [
  {
    picker: 'the contact picker',
    limit: searchLimit(contactListQuerySchema),
    path: '/contacts',
    box: 'İsim veya telefonla ara',
    record: longContact,
    render: (onPick: (row: string) => void) => <ContactHarness onPick={onPick} />,
  },
  {
    picker: 'the model picker',
    limit: searchLimit(modelSearchQuerySchema),
    path: '/models',
    box: /Model ara/,
    record: longModel,
    render: (onPick: (row: string) => void) => (
      <ModelPicker shopId={DEMO_SHOP} onPick={(model) => onPick(`${model.brand} ${model.name}`)} />
    ),
  },
];

describe('a picker’s search box with more than the search takes', () => {
  it.each(pickers)('$picker searches the beginning of a long paste and lists it', async (c) => {
    const { typed, row } = await c.record();
    expect(typed.length).toBeGreaterThan(c.limit);
    renderInShop(() => c.render(() => {}));
    const box = (await screen.findByRole('searchbox', { name: c.box })) as HTMLInputElement;
    fireEvent.change(box, { target: { value: `  ${typed}  ` } });

    const searches = () =>
      sent.filter((r) => r.url.pathname.endsWith(c.path)).map((r) => r.url.searchParams.get('q') ?? '');
    await waitFor(() => expect(searches().at(-1)).toBe(typed.slice(0, c.limit).trimEnd()));
    for (const q of searches()) expect(q.length).toBeLessThanOrEqual(c.limit);
    // The answer lists the record alone, not an error and not the rows of an empty search.
    await waitFor(() => expect(resultRows()).toEqual([expect.stringContaining(row)]));
    expect(screen.queryByRole('alert')).toBeNull();
    // The box keeps what was pasted.
    expect(box.value).toBe(`  ${typed}  `);
  });

  it.each(pickers)('$picker takes the single match of a long scan at once', async (c) => {
    const { typed, row } = await c.record();
    const onPick = vi.fn();
    renderInShop(() => c.render(onPick));
    const box = await screen.findByRole('searchbox', { name: c.box });
    fireEvent.change(box, { target: { value: typed } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() => expect(onPick).toHaveBeenCalledWith(row));
    for (const r of sent.filter((r) => r.url.pathname.endsWith(c.path)))
      expect((r.url.searchParams.get('q') ?? '').length).toBeLessThanOrEqual(c.limit);
  });
});
