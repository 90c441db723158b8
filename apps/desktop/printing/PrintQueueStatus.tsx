import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { printTexts, type Branch } from '../domain';
import { appConfig, Button, errorText, showToast, useAuth, useBlocked, useReadyShop } from '../shell';
import { useQueueBranch, useTakeCounter } from './counters';
import { startPhonePrintService } from './phoneService';
import { PrinterSettingsDialog } from './PrinterSettingsDialog';
import {
  counterDescription,
  getPrintSettings,
  printerLabel,
  printProblem,
  usePrintQueueState,
  usePrintSettings,
} from './settings';
import './printing.css';

const t = printTexts;

/** The service of the sidebar's foot while it runs: started and stopped with the shop, branch and write lock. */
export function PhonePrintRunner() {
  const shop = useReadyShop();
  const branch = useQueueBranch();
  const { blocked } = useBlocked();
  const auth = useAuth();
  const navigate = useNavigate();
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;
  const branchId = branch?.id ?? null;
  const runs = branchId !== null && !blocked;

  useEffect(() => {
    if (!runs || branchId === null) return;
    return startPhonePrintService(shop.shopId, shop.shopName, branchId, {
      apiUrl: appConfig.apiUrl,
      accessToken: () => auth.accessToken(),
      navigate: (path) => void navigateRef.current(path),
    });
  }, [runs, shop.shopId, shop.shopName, branchId, auth]);

  return <PrintQueueStatus branch={branch} readOnly={blocked} />;
}

type Look = { kind: 'warn' | 'ok'; note: string } | { kind: 'away' };

/** One line of the phone print queue's state; a click opens the printer settings. */
export function PrintQueueStatus({ branch, readOnly }: { branch: Branch | null; readOnly: boolean }) {
  const shop = useReadyShop();
  const settings = usePrintSettings();
  const state = usePrintQueueState();
  const take = useTakeCounter(shop.shopId);
  const [open, setOpen] = useState(false);

  const problem = printProblem(settings);
  const look: Look = !branch
    ? { kind: 'warn', note: t.status.noBranch }
    : readOnly
      ? { kind: 'warn', note: t.status.readOnly }
      : problem
        ? { kind: 'warn', note: t.status[problem] }
        : state.connected === false
          ? { kind: 'warn', note: t.status.connecting }
          : state.offline
            ? { kind: 'warn', note: `${printerLabel(settings.target)}: ${t.status.printer_offline}` }
            : state.mine === false && state.counter
              ? { kind: 'away' }
              : { kind: 'ok', note: printerLabel(settings.target) ?? '' };
  const line = `${t.queueOn}${shop.branchCount > 1 && branch ? ` · ${branch.name}` : ''}`;

  if (look.kind === 'away' && state.counter && branch) {
    const counter = state.counter;
    return (
      <div role="status" className="print-queue print-queue-away" title={counterDescription(counter)}>
        <span className="print-queue-line">
          <span className="print-dot" aria-hidden="true" />
          <span>{t.status.elsewhere(counter.name)}</span>
        </span>
        <Button
          kind="second"
          disabled={take.isPending}
          onClick={() =>
            take.mutate(
              { branchId: branch.id, settings: getPrintSettings() },
              { onError: (error) => showToast({ ok: false, title: errorText(error) }) },
            )
          }
        >
          {t.moveHere}
        </Button>
      </div>
    );
  }

  const warn = look.kind === 'warn';
  return (
    <div role="status">
      <button
        type="button"
        className={warn ? 'print-queue print-queue-warn' : 'print-queue'}
        title={t.settings}
        onClick={() => setOpen(true)}
      >
        <span className="print-queue-line">
          <span className="print-dot" aria-hidden="true" />
          <span>{line}</span>
        </span>
        {look.kind !== 'away' && look.note ? <span className="print-queue-note">{look.note}</span> : null}
      </button>
      {open ? <PrinterSettingsDialog onClose={() => setOpen(false)} /> : null}
    </div>
  );
}
