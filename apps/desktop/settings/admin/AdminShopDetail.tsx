import { useState } from 'react';
import { useNavigate } from 'react-router';
import { adminScreenTexts, formatInstantDate, platformAdminTexts } from '../../domain';
import {
  Badge,
  Button,
  Card,
  ConfirmDialog,
  ErrorView,
  errorText,
  FormError,
  LoadingView,
  useReadyShop,
} from '../../shell';
import { useAdminShop, useDeleteShop } from './queries';
import { WhatsAppButton } from './WhatsAppButton';

/** One shop for the platform's staff; administrators may look inside it or delete it. */
export function AdminShopDetail({ shopId, isAdmin }: { shopId: string; isAdmin: boolean }) {
  const answer = useAdminShop(shopId);
  const { viewShop } = useReadyShop();
  const navigate = useNavigate();
  const deletion = useDeleteShop(shopId);
  const [opening, setOpening] = useState(false);
  const [confirming, setConfirming] = useState(false);

  if (answer.isPending) return <LoadingView />;
  if (answer.isError) return <ErrorView message={errorText(answer.error)} onRetry={() => void answer.refetch()} />;
  const shop = answer.data.shop;
  const live = isAdmin && !shop.deletedAt;

  const open = () => {
    setOpening(true);
    viewShop(shop.id).then(
      () => void navigate('/'),
      () => setOpening(false),
    );
  };

  return (
    <div className="adm-detail">
      <header className="adm-head">
        <h2 className="set-pane-title">{shop.name}</h2>
        {shop.deletedAt ? <Badge label={platformAdminTexts.shopDeleted} tone="red" /> : null}
        {shop.hasOwner ? null : <Badge label={platformAdminTexts.noActiveOwner} tone="gray" />}
        {live ? (
          <Button className="adm-head-action" disabled={opening} onClick={open}>
            {platformAdminTexts.viewShop}
          </Button>
        ) : null}
      </header>
      {isAdmin ? null : <p className="muted">{adminScreenTexts.readOnly}</p>}
      <Card>
        <div className="adm-lines">
          <span>{platformAdminTexts.owner(shop.ownerEmail)}</span>
          <span>{platformAdminTexts.counts(shop.branches, shop.members)}</span>
          <span>{platformAdminTexts.created(formatInstantDate(shop.createdAt))}</span>
          <WhatsAppButton phone={shop.ownerPhone} />
        </div>
      </Card>
      {live ? (
        <Card>
          <p className="muted set-hint">{platformAdminTexts.deleteShopHint}</p>
          <FormError>{deletion.isError ? errorText(deletion.error) : null}</FormError>
          <Button kind="ghost" className="set-danger-text" onClick={() => setConfirming(true)}>
            {platformAdminTexts.deleteShop}
          </Button>
        </Card>
      ) : null}
      <ConfirmDialog
        open={confirming}
        title={platformAdminTexts.deleteShop}
        body={platformAdminTexts.deleteShopConfirm(shop.name)}
        action={platformAdminTexts.deleteShop}
        cancel={platformAdminTexts.cancel}
        pending={deletion.isPending}
        onCancel={() => setConfirming(false)}
        onConfirm={() => deletion.mutate(undefined, { onSettled: () => setConfirming(false) })}
      />
    </div>
  );
}
