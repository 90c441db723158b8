// Proves that the lint configuration's folder rule still catches what it is
// for: each snippet below is linted as if it lay at the path given, and must
// be refused (or let through) exactly as listed. A rule that silently stopped
// matching would otherwise pass every real file.
import { ESLint } from 'eslint';

const cases = [
  // [file, source, refused]
  ['apps/desktop/domain/money.ts', "import { useState } from 'react';", true],
  ['apps/desktop/domain/texts/x.ts', "import { apiClient } from '../../shell';", true],
  ['apps/desktop/domain/x.ts', "import { repairTexts } from '../repairs';", true],
  ['apps/desktop/domain/x.ts', 'export const width = () => window.innerWidth;', true],
  ['apps/desktop/domain/x.ts', 'export const stored = () => localStorage.getItem("ulmora.x");', true],
  ['apps/desktop/domain/texts/x.ts', "import { formatMoney } from '../money';", false],
  ['apps/desktop/shell/ui/x.ts', "import { RepairList } from '../../repairs';", true],
  ['apps/desktop/shell/ui/x.ts', "export { plugins } from '../../src/plugins';", true],
  ['apps/desktop/shell/ui/x.ts', "import { formatMoney } from '../../domain';", false],
  ['apps/desktop/trade/sale/x.ts', "import { RepairList } from '../../repairs';", true],
  ['apps/desktop/trade/sale/x.ts', "const list = () => import('../../accounts');", true],
  ['apps/desktop/repairs/print/x.ts', "import { printLabel } from '../../printing';", false],
  ['apps/desktop/repairs/print/x.ts', "import { printLabel } from '../../printing/index';", false],
  ['apps/desktop/repairs/print/x.ts', "import { zplLabel } from '../../printing/zpl';", true],
  ['apps/desktop/settings/x.ts', "import { ExportDialog } from '../accounts';", false],
  ['apps/desktop/settings/x.ts', "import { PrinterSettingsDialog } from '../printing';", false],
  ['apps/desktop/settings/x.ts', "import { RepairList } from '../repairs';", true],
  ['apps/desktop/printing/x.test.ts', "vi.mock('../repairs/api', () => ({}));", true],
  ['apps/desktop/repairs/list/x.ts', "import { ticketText } from '../detail/text';", false],
  ['apps/desktop/src/plugins.ts', "export { StockScreen } from '../trade/stock/StockScreen';", false],
];

const eslint = new ESLint({ overrideConfig: { rules: { '@typescript-eslint/no-unused-vars': 'off' } } });
let wrong = 0;
for (const [file, source, refused] of cases) {
  const [result] = await eslint.lintText(`${source}\n`, { filePath: file });
  const found = result.messages.filter((m) => m.ruleId === 'ulmora/layers' || m.ruleId === 'no-restricted-globals');
  const other = result.messages.filter((m) => !found.includes(m));
  if (found.length > 0 !== refused || other.length > 0) {
    wrong++;
    const seen = result.messages.map((m) => `${m.ruleId}: ${m.message}`).join('; ') || 'nothing';
    console.log(`${file}: ${source}\n  expected ${refused ? 'a refusal' : 'no finding'}, got ${seen}`);
  }
}
console.log(`${cases.length - wrong} of ${cases.length} folder-rule cases as expected`);
process.exit(wrong === 0 ? 0 : 1);
