import { lazy, Suspense } from 'react';
import { isDesktopShell } from '../shell';
import { usePrintSettings } from './settings';

const PhonePrintRunner = lazy(() =>
  import('./PrintQueueStatus').then((module) => ({ default: module.PhonePrintRunner })),
);

/**
 * The phone print service, mounted once in the sidebar's foot: in the
 * desktop program, while this computer serves the phone labels, it prints
 * them and shows its status line; otherwise it renders nothing (and its code
 * is not even loaded).
 */
export function PhonePrintService() {
  const { serveQueue } = usePrintSettings();
  if (!isDesktopShell() || !serveQueue) return null;
  return (
    <Suspense fallback={null}>
      <PhonePrintRunner />
    </Suspense>
  );
}
