import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

/**
 * The route table is imported by the first screen's script. Anything it
 * imports statically from a feature ends up in that script, before anyone
 * has signed in; features are to be reached through `import()` only.
 */
const FEATURES = ['accounts', 'printing', 'repairs', 'settings', 'trade'];

function staticImports(source: string): string[] {
  const found: string[] = [];
  // `import … from '…'` and bare `import '…'`, leaving out type-only imports, which leave no code behind.
  for (const match of source.matchAll(/^\s*import\s+(?!type\s)(?:[^'";]*?\sfrom\s+)?['"]([^'"]+)['"]/gm))
    found.push(match[1]!);
  for (const match of source.matchAll(/^\s*export\s+(?!type\s)[^'";]*?\sfrom\s+['"]([^'"]+)['"]/gm))
    found.push(match[1]!);
  return found;
}

describe('the route table', () => {
  it('reads imports the way they are written', () => {
    const sample = [
      "import { lazy } from 'react';",
      "import type { ShellPlugins } from '../shell/routes/screens';",
      "import { PhonePrintService } from '../printing/PhonePrintService';",
      "import '../trade/trade.css';",
      "export { StockScreen } from '../trade';",
      "const Home = lazy(() => import('../accounts/home/HomeScreen'));",
    ].join('\n');
    expect(staticImports(sample)).toEqual(['react', '../printing/PhonePrintService', '../trade/trade.css', '../trade']);
  });

  it('reaches every feature on demand only, so the first screen carries none of them', () => {
    const source = readFileSync(new URL('./plugins.ts', import.meta.url), 'utf8');
    const fromFeatures = staticImports(source).filter((path) =>
      FEATURES.some((feature) => path.startsWith(`../${feature}`)),
    );
    expect(fromFeatures).toEqual([]);
  });
});
