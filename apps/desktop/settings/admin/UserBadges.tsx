import { formatInstantDate, platformAdminTexts, type PlatformUser } from '../../domain';
import { Badge } from '../../shell';

/** "Admin", "Satış" and the closed-account badge; the detail also names the day it was closed. */
export function UserBadges({ user, withDay }: { user: PlatformUser; withDay?: boolean }) {
  return (
    <>
      {user.isPlatformAdmin ? <Badge label={platformAdminTexts.adminBadge} tone="blue" /> : null}
      {user.isPlatformSales ? <Badge label={platformAdminTexts.salesBadge} tone="green" /> : null}
      {user.deletionRequestedAt ? (
        <Badge
          label={
            withDay
              ? platformAdminTexts.deletedOn(formatInstantDate(user.deletionRequestedAt))
              : platformAdminTexts.deletedBadge
          }
          tone="red"
        />
      ) : null}
    </>
  );
}
