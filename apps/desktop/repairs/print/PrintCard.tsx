import { useEffect, useRef, useState, type ReactNode } from 'react';
import { printTexts as t, type Repair } from '../../domain';
import { Button, Card } from '../../shell';
import { usePrintShortcut } from '../shortcuts';
import {
  isValidPrintTarget,
  LabelIdError,
  PrinterSettingsDialog,
  printHtml,
  printRaw,
  repairLabelData,
  repairLabelHtml,
  repairReceiptHtml,
  usePrintSettings,
  zplRepairLabel,
  type PrintSettings,
} from '../../printing';

type StatusLine = { error: boolean; text: string } | null;

/** A rejection of the native print command is one plain Turkish sentence. */
function rejectionText(reason: unknown): string {
  return typeof reason === 'string' ? reason : reason instanceof Error ? reason.message : String(reason);
}

export interface PrintCardProps {
  r: Repair;
  shopName: string;
  branchName: string;
  pickupDays: number;
  /** Buttons placed among the card's own. */
  children?: ReactNode;
}

/**
 * "Yazdır ve paylaş": the ticket's label, straight to this computer's ZPL
 * printer or through the print dialog, and the intake receipt. Ctrl+P (⌘+P)
 * prints the label while the card is shown, never the page.
 */
export function PrintCard({ r, shopName, branchName, pickupDays, children }: PrintCardProps) {
  const settings = usePrintSettings();
  const [status, setStatus] = useState<StatusLine>(null);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );

  const printLabel = (current: PrintSettings) => {
    try {
      if (current.labelMode === 'dialog') {
        printHtml(repairLabelHtml(r, shopName));
        return;
      }
      const target = current.target;
      if (!isValidPrintTarget(target)) {
        setStatus({ error: true, text: t.needPrinter });
        setSettingsOpen(true);
        return;
      }
      const label = zplRepairLabel(repairLabelData(r, shopName), current.setup);
      setStatus({ error: false, text: t.printing });
      printRaw(target, label).then(
        () => mounted.current && setStatus({ error: false, text: t.printed }),
        (reason: unknown) => mounted.current && setStatus({ error: true, text: rejectionText(reason) }),
      );
    } catch (error) {
      // A ticket whose id cannot go on a label: said where the label would have printed.
      if (!(error instanceof LabelIdError)) throw error;
      setStatus({ error: true, text: error.message });
    }
  };

  // The shortcut always runs with the settings and ticket of the latest drawing.
  usePrintShortcut(() => printLabel(settings));

  return (
    <Card title={t.title} className="rp-print">
      <div className="ui-row-wrap">
        <Button kind="second" title="Ctrl/⌘ + P" onClick={() => printLabel(settings)}>
          {t.label}
        </Button>
        <Button
          kind="second"
          onClick={() => printHtml(repairReceiptHtml(r, { name: shopName, branch: branchName, pickupDays }))}
        >
          {t.slip}
        </Button>
        {children}
        <SettingsButton
          open={settingsOpen}
          onOpen={() => setSettingsOpen(true)}
          onClose={() => setSettingsOpen(false)}
        />
      </div>
      {status ? (
        <p role="status" className={status.error ? 'ui-form-error' : 'muted'}>
          {status.text}
        </p>
      ) : null}
    </Card>
  );
}

/** "Yazıcı ayarları": this computer's printer settings, also opened when a label has no printer to go to. */
function SettingsButton({ open, onOpen, onClose }: { open: boolean; onOpen(): void; onClose(): void }) {
  return (
    <>
      <button type="button" className="ui-link-btn" onClick={onOpen}>
        {t.settings}
      </button>
      {open ? <PrinterSettingsDialog onClose={onClose} /> : null}
    </>
  );
}
