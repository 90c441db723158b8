import { useBlocked } from './ActiveShopProvider';

/** Above the screen while the shop is view-only. */
export function ReadOnlyBanner() {
  const { blocked, message } = useBlocked();
  if (!blocked) return null;
  return (
    <div role="alert" className="read-only-banner">
      {message}
    </div>
  );
}
