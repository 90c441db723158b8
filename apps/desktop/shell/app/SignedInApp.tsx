import { ActiveShopProvider } from '../shop/ActiveShopProvider';
import { ShopRoutes } from './ShopRoutes';
import '../layout/layout.css';

/** The signed-in program: loaded on demand, so the sign-in screen's first load stays small. */
export default function SignedInApp() {
  return (
    <ActiveShopProvider>
      <ShopRoutes />
    </ActiveShopProvider>
  );
}
