import { relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { beforeAll, describe, expect, it } from 'vitest';

const root = fileURLToPath(new URL('..', import.meta.url));

/**
 * The modules of the script that index.html loads, in a production build:
 * what the window runs before the sign-in screen shows. Everything else
 * waits behind a lazy boundary for the signed-in part or its feature.
 */
async function entryModules(): Promise<string[]> {
  const nodeEnv = process.env.NODE_ENV;
  // Built as the program ships it, whatever the test runner set.
  process.env.NODE_ENV = 'production';
  try {
    const result = await build({
      root,
      configFile: `${root}/vite.config.ts`,
      mode: 'production',
      logLevel: 'silent',
      build: { write: false, emptyOutDir: false },
    });
    const outputs = (Array.isArray(result) ? result : [result]) as Array<{
      output: Array<{ type: string; isEntry?: boolean; modules?: Record<string, unknown> }>;
    }>;
    const entries = outputs.flatMap((o) => o.output).filter((chunk) => chunk.type === 'chunk' && chunk.isEntry);
    expect(entries).toHaveLength(1);
    return Object.keys(entries[0]!.modules ?? {})
      .filter((id) => !id.startsWith('\0'))
      .map((id) => relative(root, id.split('?')[0]!).replaceAll('\\', '/'));
  } finally {
    process.env.NODE_ENV = nodeEnv;
  }
}

let modules: string[] = [];
const own = () => modules.filter((id) => !id.startsWith('node_modules/') && !id.startsWith('../'));
const packages = () =>
  modules
    .filter((id) => id.includes('node_modules/'))
    .map((id) => id.replace(/^.*node_modules\/((@[^/]+\/)?[^/]+).*$/, '$1'));

// A production build takes a few seconds when the machine is idle and far
// longer when every core is busy.
beforeAll(async () => {
  modules = await entryModules();
}, 180_000);

describe('the script that shows the sign-in screen', () => {
  it('holds the sign-in screen, the gate and the sign-in client', () => {
    expect(own()).toEqual(
      expect.arrayContaining(['shell/app/AppGate.tsx', 'shell/auth/SignInScreen.tsx', 'shell/auth/createAuth.ts']),
    );
    expect(packages()).toEqual(expect.arrayContaining(['react-dom', '@supabase/auth-js']));
  });

  it('leaves out the contract, its schema library and the API client', () => {
    expect(own().filter((id) => id.startsWith('domain/contract/'))).toEqual([]);
    expect(packages().filter((name) => name === 'zod')).toEqual([]);
    expect(
      own().filter((id) => ['shell/api/api.ts', 'shell/api/createApi.ts', 'shell/api/queries.ts'].includes(id)),
    ).toEqual([]);
  });

  it('takes of the text tables only the global one', () => {
    const tables = own().filter((id) => id.startsWith('domain/texts/') && id !== 'domain/texts/types.ts');
    expect(tables).toEqual(['domain/texts/appTexts.ts']);
  });

  it('leaves the signed-in part, the rarer signed-out screens and every feature to their own chunks', () => {
    const lazy = [
      'shell/app/SignedInApp.tsx',
      'shell/app/ShopRoutes.tsx',
      'shell/shop/ActiveShopProvider.tsx',
      'shell/auth/SignUpScreen.tsx',
      'shell/auth/PasswordResetScreen.tsx',
      'shell/update/UpdateRequiredScreen.tsx',
    ];
    expect(own().filter((id) => lazy.includes(id))).toEqual([]);
    const features = /^(printing|repairs|trade|accounts|settings)\//;
    expect(own().filter((id) => features.test(id) || id.startsWith('shell/records/'))).toEqual([]);
  });
});
