// Proves that the lint configuration's folder and cycle rules still catch
// what they are for: each snippet below is linted as if it lay at the path
// given, and must be refused (or let through) exactly as listed. A rule that
// silently stopped matching would otherwise pass every real file.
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
  // The workspace links the package under its own name: that is a path into the tree like any other.
  ['apps/desktop/shell/ui/x.ts', "import { RepairList } from '@ulmora/desktop/repairs';", true],
  ['apps/desktop/domain/x.ts', "import { apiClient } from '@ulmora/desktop/shell';", true],
  ['apps/desktop/repairs/print/x.ts', "import { zplLabel } from '@ulmora/desktop/printing/zpl';", true],
  ['apps/desktop/repairs/print/x.ts', "import { printLabel } from '@ulmora/desktop/printing';", false],
  ['apps/desktop/domain/texts/x.ts', "import { formatMoney } from '@ulmora/desktop/domain/money';", false],
  // The domain's packages are an allow-list: zod, and vitest in its tests.
  ['apps/desktop/domain/x.ts', "import { z } from 'zod';", false],
  ['apps/desktop/domain/x.test.ts', "import { it } from 'vitest';", false],
  ['apps/desktop/domain/x.ts', "import { it } from 'vitest';", true],
  ['apps/desktop/domain/x.ts', "import { useQuery } from '@tanstack/react-query';", true],
  ['apps/desktop/domain/x.ts', "import { readFileSync } from 'node:fs';", true],
  ['apps/desktop/domain/x.ts', "import { readFileSync } from 'fs';", true],
  ['apps/desktop/domain/x.ts', "export { createRoot } from 'react-dom/client';", true],
  ['apps/desktop/domain/x.tsx', 'export const mark = <b>!</b>;', true],
  ['apps/desktop/domain/x.tsx', 'export const marks = <>!</>;', true],
  // No browser, by its own name or through the global object.
  ['apps/desktop/domain/x.ts', 'export const title = () => document.title;', true],
  ['apps/desktop/domain/x.ts', 'export const title = () => globalThis.document.title;', true],
  ['apps/desktop/domain/x.ts', "export const width = () => globalThis['window'].innerWidth;", true],
  ['apps/desktop/domain/x.ts', 'export const stored = () => globalThis.localStorage.length;', true],
  ['apps/desktop/domain/x.ts', 'export const key = () => globalThis.crypto.randomUUID();', false],
  // The stand-in takes only the domain from the front-end; the front-end takes nothing from the stand-in.
  ['dev/api/src/services/x.ts', "import { digitsOnly } from '../../../../apps/desktop/domain/identifiers.ts';", false],
  ['dev/api/src/services/x.ts', "import { digitsOnly } from '@ulmora/desktop/domain/identifiers';", false],
  ['dev/api/src/services/x.ts', "import { apiClient } from '../../../../apps/desktop/shell/api/api.ts';", true],
  ['dev/api/src/services/x.ts', "import { RepairList } from '@ulmora/desktop/repairs';", true],
  ['dev/api/test/x.test.ts', "vi.mock('../../../apps/desktop/shell/api/api.ts', () => ({}));", true],
  ['apps/desktop/shell/ui/x.ts', "import { createApp } from '../../../../dev/api/src/app.ts';", true],
  ['apps/desktop/domain/x.ts', "import { createApp } from '@ulmora/dev-api/src/app.ts';", true],
  // A cycle through real modules: the domain's index re-exports money.ts, the stand-in's app.ts loads bus.ts, the
  // ticket queries load the query keys (types alone make a cycle too).
  ['apps/desktop/domain/money.ts', "import { digitsOnly } from './index';\nexport const d = digitsOnly;", true],
  ['dev/api/src/bus.ts', "import { createApp } from './app.ts';\nexport const c = createApp;", true],
  [
    'apps/desktop/shell/records/keys.ts',
    "import type { PaymentVoid } from './repairQueries';\nexport type P = PaymentVoid;",
    true,
  ],
  ['apps/desktop/domain/money.ts', "export { digitsOnly } from './identifiers';", false],
];

const RULES = ['ulmora/layers', 'no-restricted-globals', 'import-x/no-cycle'];
const eslint = new ESLint({ overrideConfig: { rules: { '@typescript-eslint/no-unused-vars': 'off' } } });
let wrong = 0;
for (const [file, source, refused] of cases) {
  const [result] = await eslint.lintText(`${source}\n`, { filePath: file });
  const found = result.messages.filter((m) => RULES.includes(m.ruleId));
  const other = result.messages.filter((m) => !found.includes(m));
  if (found.length > 0 !== refused || other.length > 0) {
    wrong++;
    const seen = result.messages.map((m) => `${m.ruleId}: ${m.message}`).join('; ') || 'nothing';
    console.log(`${file}: ${source}\n  expected ${refused ? 'a refusal' : 'no finding'}, got ${seen}`);
  }
}
console.log(`${cases.length - wrong} of ${cases.length} folder-rule cases as expected`);
process.exit(wrong === 0 ? 0 : 1);
