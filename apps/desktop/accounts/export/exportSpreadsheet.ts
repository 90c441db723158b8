import { apiRoutes } from '../../domain';
import { apiHeaders, routeUrl, saveDownload } from '../../shell';
import { exportFileName } from './fileName';

export { exportFileName };

/** The export answered with a status outside 200..299. */
export class ExportFailed extends Error {
  override name = 'ExportFailed';
  constructor(readonly status: number) {
    super(String(status));
  }
}

/**
 * Fetches the shop's workbook and saves it into the Downloads folder: the
 * desktop host answers the saved file's full path, a browser downloads it
 * itself (null). The request carries the client's headers but not its
 * time-out, sign-out or error reading: a large shop's workbook may take long,
 * and any failure is the export's own. Throws on every failure.
 */
export async function exportSpreadsheet(
  shopId: string,
  nationalIds: boolean,
  now: () => Date = () => new Date(),
): Promise<string | null> {
  const url = routeUrl(apiRoutes.exportShop, { param: { shopId }, query: { nationalIds: nationalIds ? '1' : '0' } });
  const response = await fetch(url, { method: 'GET', headers: await apiHeaders(), cache: 'no-store' });
  if (response.status < 200 || response.status > 299) throw new ExportFailed(response.status);
  const bytes = new Uint8Array(await response.arrayBuffer());
  return saveDownload(exportFileName(now()), bytes);
}
