import { useState, type FormEvent } from 'react';
import { NavLink, useNavigate, useParams } from 'react-router';
import {
  appTexts,
  deviceCategoryLabels,
  deviceModelUpdateSchema,
  lookup,
  modelTexts as t,
  ownModelListQuerySchema,
  searchLimit,
  stockTexts,
  type OwnDeviceModel,
} from '../../domain';
import {
  Button,
  Card,
  ConfirmDialog,
  EmptyView,
  FormError,
  errorText,
  useBlocked,
  SearchBox,
  useListSearch,
  useReadyShop,
} from '../../shell';
import { AddModelDialog, ModelFields, type ModelFieldsValue } from '../../shell/records';
import { useDeleteModel, useShopModels, useUpdateModel } from '../api/modelQueries';
import { ListRows } from '../list/ListRows';
import { useNewShortcut } from '../shortcuts';
import '../repairs.css';

/** The pane's text while no model is chosen. */
const PICK_MODEL = 'Düzenlemek için soldan bir model seçin.';

const categoryLabel = (category: string) => lookup(deviceCategoryLabels, category) ?? category;
const usageText = (model: OwnDeviceModel) => (model.usageCount > 0 ? t.used(model.usageCount) : t.unused);

/**
 * `/models/:id?`: the models the shop added itself, with how many device
 * records use each, and the editor of the chosen one.
 */
export default function ModelsScreen() {
  const shop = useReadyShop();
  const block = useBlocked();
  const navigate = useNavigate();
  const { id } = useParams();
  const search = useListSearch(searchLimit(ownModelListQuerySchema));
  const { text, q } = search;
  const [adding, setAdding] = useState(false);
  useNewShortcut(() => setAdding(true), block.blocked);

  const list = useShopModels(shop.shopId, q);
  const rows = list.data?.pages.flatMap((page) => page.models) ?? [];
  const chosen = id ? rows.find((m) => m.id === id) : undefined;

  return (
    <div className="rp-screen">
      <header className="rp-screen-head">
        <h1 className="page-title">{t.title}</h1>
        <Button
          disabled={block.blocked}
          title={block.blocked ? block.message : 'Ctrl/⌘ + N'}
          onClick={() => setAdding(true)}
        >
          {`+ ${t.add}`}
        </Button>
      </header>
      <div className="rp-split">
        <section className="rp-list" aria-label={t.title}>
          <SearchBox search={search} label={t.search} className="rp-search" autoComplete="off" />
          <p className="muted">{t.hint}</p>
          <ListRows
            search={search}
            query={list}
            count={rows.length}
            retry={
              <Button kind="second" onClick={() => void list.refetch()}>
                {t.retry}
              </Button>
            }
            empty={q !== '' ? t.noResults : t.empty}
            more={t.more}
          >
            {rows.map((model) => (
              <NavLink
                key={model.id}
                to={`/models/${model.id}`}
                className={({ isActive }) => (isActive ? 'rp-model-row rp-model-row-open' : 'rp-model-row')}
              >
                <span className="rp-model-name">{`${model.brand} ${model.name}`}</span>
                <span className="muted">{categoryLabel(model.category)}</span>
                <span className="rp-model-usage">{usageText(model)}</span>
              </NavLink>
            ))}
          </ListRows>
        </section>
        <div className="rp-pane">
          {chosen ? (
            <ModelEditor
              key={`${chosen.id}|${chosen.brand}|${chosen.name}|${chosen.category}`}
              shopId={shop.shopId}
              model={chosen}
            />
          ) : (
            <EmptyView body={id && list.isSuccess ? t.noResults : PICK_MODEL} />
          )}
        </div>
      </div>
      {adding ? (
        <AddModelDialog
          shopId={shop.shopId}
          initialName={text.trim()}
          onClose={() => setAdding(false)}
          onAdded={(model) => {
            setAdding(false);
            void navigate(`/models/${model.id}`);
          }}
        />
      ) : null}
    </div>
  );
}

/** Corrects a model's brand, name and (while no record uses it) category, or deletes an unused one. */
export function ModelEditor({ shopId, model }: { shopId: string; model: OwnDeviceModel }) {
  const block = useBlocked();
  const navigate = useNavigate();
  const update = useUpdateModel(shopId);
  const remove = useDeleteModel(shopId);
  const stored: ModelFieldsValue = { category: model.category, brand: model.brand, name: model.name };
  const [fields, setFields] = useState(stored);
  const { category, brand, name } = fields;
  const [confirming, setConfirming] = useState(false);
  const used = model.usageCount > 0;
  const running = update.isPending || remove.isPending;
  const changed = brand !== model.brand || name !== model.name || category !== model.category;
  const parsed = deviceModelUpdateSchema.safeParse({ brand, name, category });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (block.blocked || running || !changed || !parsed.success) return;
    update.mutate({ modelId: model.id, input: parsed.data });
  };

  return (
    <article className="rp-detail" aria-label={`${model.brand} ${model.name}`}>
      <header className="rp-detail-head">
        <div className="rp-detail-title">
          <h2>{`${model.brand} ${model.name}`}</h2>
          <p className="muted">{usageText(model)}</p>
        </div>
        <div className="rp-detail-actions">
          {used ? null : (
            <Button
              kind="second"
              disabled={block.blocked || running}
              title={block.blocked ? block.message : undefined}
              onClick={() => setConfirming(true)}
            >
              {t.remove}
            </Button>
          )}
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={stockTexts.close}
            title={stockTexts.close}
            onClick={() => void navigate('/models')}
          >
            ✕
          </button>
        </div>
      </header>
      <Card title={t.edit}>
        <form noValidate className="rp-form" onSubmit={submit}>
          <ModelFields value={fields} onChange={setFields} categoryLocked={used} row />
          {used ? <p className="muted">{t.usedHint}</p> : null}
          <FormError>{update.error ? errorText(update.error) : null}</FormError>
          <div className="ui-row-wrap">
            {changed ? (
              <Button kind="ghost" disabled={running} onClick={() => setFields(stored)}>
                {t.cancel}
              </Button>
            ) : null}
            <Button type="submit" disabled={block.blocked || !parsed.success || !changed || running}>
              {t.save}
            </Button>
          </div>
        </form>
      </Card>
      <FormError>{remove.error ? errorText(remove.error) : null}</FormError>
      <ConfirmDialog
        open={confirming}
        title={t.remove}
        body={t.removeConfirm(`${model.brand} ${model.name}`)}
        action={t.remove}
        cancel={appTexts.common.cancel}
        pending={remove.isPending}
        onCancel={() => !remove.isPending && setConfirming(false)}
        onConfirm={() =>
          remove.mutate(model.id, {
            onSuccess: () => void navigate('/models', { replace: true }),
            onSettled: () => setConfirming(false),
          })
        }
      />
    </article>
  );
}

export { ModelsScreen };
