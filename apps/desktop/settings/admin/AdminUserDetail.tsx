import { useState } from 'react';
import { Link } from 'react-router';
import { adminScreenTexts, formatInstantDate, platformAdminTexts, roleLabels } from '../../domain';
import {
  Button,
  Card,
  ConfirmDialog,
  ErrorView,
  errorText,
  FormError,
  LoadingView,
  ToggleCard,
  useMe,
} from '../../shell';
import { useAdminUser, useDeleteUser, useSetSalesRole } from './queries';
import { UserBadges } from './UserBadges';
import { WhatsAppButton } from './WhatsAppButton';

/** One user for the platform's staff; administrators may change the sales team and close ordinary accounts. */
export function AdminUserDetail({ userId, isAdmin }: { userId: string; isAdmin: boolean }) {
  const answer = useAdminUser(userId);
  const viewerId = useMe().data?.user.id;
  const sales = useSetSalesRole(userId);
  const closing = useDeleteUser(userId);
  const [confirming, setConfirming] = useState(false);

  if (answer.isPending) return <LoadingView />;
  if (answer.isError) return <ErrorView message={errorText(answer.error)} onRetry={() => void answer.refetch()} />;
  const { user, shops } = answer.data;
  const name = user.name || user.email;
  const live = isAdmin && !user.isPlatformAdmin && !user.deletionRequestedAt;
  const error = sales.isError ? errorText(sales.error) : closing.isError ? errorText(closing.error) : null;

  return (
    <div className="adm-detail">
      <header className="adm-head">
        <h2 className="set-pane-title">{name}</h2>
        <UserBadges user={user} withDay />
      </header>
      {isAdmin ? null : <p className="muted">{adminScreenTexts.readOnly}</p>}
      <Card>
        <div className="adm-lines">
          <span>{user.email}</span>
          <span>{platformAdminTexts.signedUp(formatInstantDate(user.createdAt))}</span>
          <span>
            {user.lastActivity
              ? platformAdminTexts.lastActivity(formatInstantDate(user.lastActivity))
              : platformAdminTexts.noActivity}
          </span>
          <WhatsAppButton phone={user.phone} />
        </div>
      </Card>
      <Card title={platformAdminTexts.userShops}>
        {shops.length === 0 ? <p className="muted">{platformAdminTexts.noUserShops}</p> : null}
        <ul className="ui-plain-list">
          {shops.map((shop) => (
            <li key={shop.shopId}>
              <Link to={`/admin/shops/${shop.shopId}`} className="set-row">
                <strong>{shop.shopName} ›</strong>
                <span className="muted">
                  {roleLabels[shop.role]}
                  {shop.status === 'active' ? null : ` · ${platformAdminTexts.membershipEnded}`}
                </span>
              </Link>
            </li>
          ))}
        </ul>
      </Card>
      {live ? (
        <ToggleCard
          title={platformAdminTexts.sales}
          sub={platformAdminTexts.salesMenuHint}
          on={user.isPlatformSales}
          disabled={sales.isPending}
          onChange={(on) => sales.mutate(on)}
        />
      ) : null}
      <FormError>{error}</FormError>
      {live && user.id !== viewerId ? (
        <Card>
          <p className="muted set-hint">{platformAdminTexts.closeHint}</p>
          <Button kind="ghost" className="set-danger-text" onClick={() => setConfirming(true)}>
            {platformAdminTexts.closeAccount}
          </Button>
        </Card>
      ) : null}
      <ConfirmDialog
        open={confirming}
        title={platformAdminTexts.closeAccount}
        body={platformAdminTexts.closeConfirm(name)}
        action={platformAdminTexts.closeAccount}
        cancel={platformAdminTexts.cancel}
        pending={closing.isPending}
        onCancel={() => setConfirming(false)}
        onConfirm={() => closing.mutate(undefined, { onSettled: () => setConfirming(false) })}
      />
    </div>
  );
}
