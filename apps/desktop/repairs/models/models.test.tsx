// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { OwnDeviceModel } from '../../domain';
import { sent } from '../../shell/records/testing/api';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { renderRepairs } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

/** One of the demo's own models; a used one is first put to use on a new ticket when none is. */
async function ownModel(used: boolean): Promise<OwnDeviceModel> {
  const list = async () =>
    (await api.call('GET', `/v1/shops/${DEMO_SHOP}/models/own?q=&offset=0`)).body.models as OwnDeviceModel[];
  const models = await list();
  if (used && !models.some((m) => m.usageCount > 0)) {
    const contacts = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts`)).body.contacts as Array<{ id: string }>;
    const model = models[0]!;
    const opened = await api.call('POST', `/v1/shops/${DEMO_SHOP}/repairs`, {
      branchId: DEMO_MERKEZ,
      contactId: contacts[0]!.id,
      item: { modelId: model.id, category: model.category },
      faultNote: 'Açılmıyor',
    });
    if (opened.status !== 200) throw new Error(`could not put a model to use: ${JSON.stringify(opened.body)}`);
  }
  const body = { models: await list() };
  const found = (body.models as OwnDeviceModel[]).find((m) => m.usageCount > 0 === used);
  if (!found) throw new Error(`the demo has no ${used ? 'used' : 'unused'} own model`);
  return found;
}

async function openModel(model: OwnDeviceModel) {
  const view = renderRepairs(`/models/${model.id}`);
  const editor = await screen.findByRole('article', { name: `${model.brand} ${model.name}` });
  return { view, editor };
}

const field = (editor: HTMLElement, name: string) => within(editor).getByRole('textbox', { name }) as HTMLInputElement;
const save = (editor: HTMLElement) => within(editor).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;

describe('the shop’s own models', () => {
  it('keeps a used model’s category and offers no delete; a rename is saved trimmed and the editor restarts from the row', async () => {
    const model = await ownModel(true);
    const { editor } = await openModel(model);
    expect(within(editor).getByText(`${model.usageCount} cihaz kaydında kullanılıyor`)).toBeTruthy();
    expect(within(editor).queryByRole('button', { name: 'Modeli sil' })).toBeNull();
    expect(field(editor, 'Tür').readOnly).toBe(true);
    expect(within(editor).getByText(/Kullanılan modelin türü değiştirilemez/)).toBeTruthy();

    expect(save(editor).disabled).toBe(true);
    fireEvent.change(field(editor, 'Model'), { target: { value: ` ${model.name} ` } });
    expect(save(editor).disabled).toBe(false);
    expect(within(editor).getByRole('button', { name: 'Vazgeç' })).toBeTruthy();
    fireEvent.change(field(editor, 'Marka'), { target: { value: '   ' } });
    expect(save(editor).disabled).toBe(true);
    fireEvent.change(field(editor, 'Marka'), { target: { value: `${model.brand} ` } });
    fireEvent.change(field(editor, 'Model'), { target: { value: ' Yeni Ad ' } });
    fireEvent.click(save(editor));
    await waitFor(() => expect(sent.some((r) => r.method === 'PATCH')).toBe(true));
    expect(sent.find((r) => r.method === 'PATCH')!.body).toEqual({
      brand: model.brand,
      name: 'Yeni Ad',
      category: model.category,
    });
    const restarted = await screen.findByRole('article', { name: `${model.brand} Yeni Ad` });
    expect(field(restarted, 'Model').value).toBe('Yeni Ad');
    expect(within(restarted).queryByRole('button', { name: 'Vazgeç' })).toBeNull();
  });

  it('deletes an unused model after asking, and leaves its page', async () => {
    const model = await ownModel(false);
    const { view, editor } = await openModel(model);
    expect(within(editor).getByText('Henüz kullanılmadı')).toBeTruthy();
    fireEvent.click(within(editor).getByRole('button', { name: 'Modeli sil' }));
    const confirm = await screen.findByRole('dialog', { name: 'Modeli sil' });
    expect(
      within(confirm).getByText(`${model.brand} ${model.name} işletmenizin model listesinden silinsin mi?`),
    ).toBeTruthy();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Modeli sil' }));
    await waitFor(() => expect(view.path()).toBe('/models'));
    expect(view.router.state.historyAction).toBe('REPLACE');
    expect(sent.some((r) => r.method === 'DELETE' && r.url.pathname.endsWith(`/models/${model.id}`))).toBe(true);
  });

  it('names a model that is not among the loaded rows as not found', async () => {
    renderRepairs('/models/0b7c1f7e-8a4e-4c39-9d0e-3c5f4b2a1d99');
    expect(await screen.findByText('Aramanıza uygun model bulunamadı.')).toBeTruthy();
  });

  it('opens the add dialog with Ctrl+N, starting from the search text', async () => {
    renderRepairs('/models');
    const box = await screen.findByRole('searchbox', { name: 'Marka veya model ara' });
    fireEvent.change(box, { target: { value: '  Nokia 3310 ' } });
    fireEvent.keyDown(window, { key: 'n', ctrlKey: true });
    const dialog = await screen.findByRole('dialog', { name: 'Yeni model' });
    expect((within(dialog).getByRole('textbox', { name: 'Model' }) as HTMLInputElement).value).toBe('Nokia 3310');
  });
});
