import { useEffect, useState } from 'react';
import { printTexts } from '../../domain';
import { PrinterSettingsDialog } from '../../printing';
import { appVersion, Button, Card, isDesktopShell } from '../../shell';
import { settingsTexts } from '../settingsTexts';

/** This computer: its label printer and, inside the desktop program, the program's version. */
export function ComputerSettings() {
  const [version, setVersion] = useState<string | null>(null);
  const [printerOpen, setPrinterOpen] = useState(false);

  useEffect(() => {
    if (!isDesktopShell()) return;
    let live = true;
    // A failure shows nothing.
    void appVersion().then((v) => {
      if (live) setVersion(v);
    });
    return () => {
      live = false;
    };
  }, []);

  return (
    <>
      <Card title={printTexts.settings}>
        <p className="muted set-hint">{settingsTexts.printerHint}</p>
        <div className="set-actions">
          <Button kind="second" onClick={() => setPrinterOpen(true)}>
            {printTexts.settings}
          </Button>
        </div>
      </Card>
      {version ? <p className="muted set-version">{settingsTexts.version(version)}</p> : null}
      {printerOpen ? <PrinterSettingsDialog onClose={() => setPrinterOpen(false)} /> : null}
    </>
  );
}
