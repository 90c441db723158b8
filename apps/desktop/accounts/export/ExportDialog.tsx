import { useState } from 'react';
import { exportTexts } from '../../domain';
import { Button, Dialog, FormError, revealInFolder, ToggleCard, useReadyShop } from '../../shell';
import { exportSpreadsheet } from './exportSpreadsheet';
import '../accounts.css';

type Result = { path: string | null } | null;

/**
 * "Verileri dışa aktar": whether national ids go in, then one export into
 * the Downloads folder. Closing waits while the file is being prepared.
 */
export function ExportDialog({ onClose }: { onClose(): void }) {
  const shop = useReadyShop();
  const [nationalIds, setNationalIds] = useState(false);
  const [preparing, setPreparing] = useState(false);
  const [failed, setFailed] = useState(false);
  const [result, setResult] = useState<Result>(null);
  // The branch the API narrows the records to: the one the client's header names.
  const branch = shop.branches.length > 1 ? shop.branch : null;
  // National ids go to the shop's owner alone. A platform user looking into a
  // shop reads it as its owner would but is none, unless it is his own shop,
  // and the API refuses him the file with them.
  const ownerHimself = shop.viewing === null || shop.shops.some((m) => m.shopId === shop.shopId && m.role === 'owner');

  const run = async () => {
    setFailed(false);
    setPreparing(true);
    try {
      setResult({ path: await exportSpreadsheet(shop.shopId, ownerHimself && nationalIds) });
    } catch {
      setFailed(true);
    } finally {
      setPreparing(false);
    }
  };

  return (
    <Dialog open title={exportTexts.title} onClose={() => (preparing ? undefined : onClose())}>
      <div className="acc-export">
        <p>{exportTexts.bodyDesktop}</p>
        <p className="muted">{branch ? exportTexts.scopeBranch(branch.name) : exportTexts.scopeAll}</p>
        {result === null ? (
          <>
            {ownerHimself ? (
              <ToggleCard
                title={exportTexts.nationalIds}
                sub={exportTexts.nationalIdsHint}
                on={nationalIds}
                disabled={preparing}
                onChange={setNationalIds}
              />
            ) : null}
            <p className="muted">{exportTexts.passcodes}</p>
            <FormError>{failed ? exportTexts.failed : null}</FormError>
            <Button className="ui-btn-block" disabled={preparing} onClick={() => void run()}>
              {preparing ? exportTexts.preparing : exportTexts.action}
            </Button>
          </>
        ) : (
          <>
            <p role="status" className="acc-export-done">
              {exportTexts.saved}
            </p>
            {result.path ? (
              <>
                <p className="mono acc-export-path">{result.path}</p>
                <Button kind="second" onClick={() => revealInFolder(result.path!)}>
                  {exportTexts.show}
                </Button>
              </>
            ) : null}
            <Button className="ui-btn-block" onClick={onClose}>
              {exportTexts.close}
            </Button>
          </>
        )}
      </div>
    </Dialog>
  );
}
