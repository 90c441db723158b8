import { relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { beforeAll, describe, expect, it } from 'vitest';
import { storedSchemeScript } from '../shell/theme/scheme';
import { darkPalette, lightPalette } from '../shell/theme/tokens';
import { TEST_PATIENCE_MS } from '../shell/testing/patience';

const root = fileURLToPath(new URL('..', import.meta.url));

type Chunk = {
  type: string;
  code?: string;
  source?: string | Uint8Array;
  fileName: string;
  isEntry?: boolean;
  imports?: string[];
  dynamicImports?: string[];
  modules?: Record<string, unknown>;
};

/**
 * The modules of what the window runs before the sign-in screen shows, in a
 * production build: the entry that index.html names, the program that the
 * entry starts once the loading view is painted, and everything either of
 * them imports without waiting. The rest waits behind a lazy boundary for
 * the signed-in part or its feature.
 */
async function signInModules(): Promise<{
  entry: string[];
  signIn: string[];
  page: string;
  code: string;
  styles: string;
  scripts: Map<string, string>;
}> {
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
    const outputs = (Array.isArray(result) ? result : [result]) as Array<{ output: Chunk[] }>;
    const files = outputs.flatMap((o) => o.output);
    const chunks = new Map(files.filter((chunk) => chunk.type === 'chunk').map((chunk) => [chunk.fileName, chunk]));
    const page = String(files.find((file) => file.fileName === 'index.html')?.source ?? '');
    const linked = /<link rel="stylesheet"[^>]* href="\/([^"]+)"/.exec(page)?.[1];
    const styles = String(files.find((file) => file.fileName === linked)?.source ?? '');
    const entries = [...chunks.values()].filter((chunk) => chunk.isEntry);
    expect(entries).toHaveLength(1);
    const entry = entries[0]!;
    // The entry imports one module at start: the program itself.
    expect(entry.dynamicImports).toHaveLength(1);
    const loaded = new Set<string>();
    const visit = (fileName: string) => {
      if (loaded.has(fileName)) return;
      loaded.add(fileName);
      for (const next of chunks.get(fileName)?.imports ?? []) visit(next);
    };
    visit(entry.fileName);
    visit(entry.dynamicImports![0]!);
    const modulesOf = (fileNames: string[]) =>
      fileNames
        .flatMap((fileName) => Object.keys(chunks.get(fileName)?.modules ?? {}))
        .filter((id) => !id.startsWith('\0'))
        .map((id) => relative(root, id.split('?')[0]!).replaceAll('\\', '/'));
    expect(entry.imports).toEqual([]);
    const code = [...loaded].map((fileName) => chunks.get(fileName)?.code ?? '').join('\n');
    const scripts = new Map([...chunks].map(([fileName, chunk]) => [fileName, chunk.code ?? '']));
    return { entry: modulesOf([entry.fileName]), signIn: modulesOf([...loaded]), page, code, styles, scripts };
  } finally {
    process.env.NODE_ENV = nodeEnv;
  }
}

let modules: string[] = [];
let entryModules: string[] = [];
let page = '';
let code = '';
let styles = '';
let scripts = new Map<string, string>();
const own = () => modules.filter((id) => !id.startsWith('node_modules/') && !id.startsWith('../'));
const packages = () =>
  modules
    .filter((id) => id.includes('node_modules/'))
    .map((id) => id.replace(/^.*node_modules\/((@[^/]+\/)?[^/]+).*$/, '$1'));

// A production build takes a few seconds when the machine is idle and far
// longer when every core is busy.
beforeAll(async () => {
  ({ signIn: modules, entry: entryModules, page, code, styles, scripts } = await signInModules());
}, TEST_PATIENCE_MS);

describe('the script that index.html names', () => {
  it('only starts the program, so the page loads and the loading view is painted without waiting for it', () => {
    const code = entryModules.filter((id) => !id.endsWith('.css') && id !== 'index.html');
    expect(code).toEqual(['src/main.tsx']);
  });

  it('brings the stylesheets that draw the loading view, linked from the page itself', () => {
    expect(entryModules).toEqual(expect.arrayContaining(['shell/styles/global.css', 'shell/ui/ui.css']));
    expect(page).toMatch(/<link rel="stylesheet"[^>]* href="\/assets\/index-[^"]+\.css"/);
    expect(page).toContain('class="ui-spinner"');
  });

  it('is preceded by the stored scheme and the palettes, so the loading view is painted in the theme', () => {
    const head = page.slice(0, page.indexOf('</head>'));
    const scheme = head.indexOf(`<script>${storedSchemeScript}</script>`);
    expect(scheme).toBeGreaterThan(-1);
    expect(scheme).toBeLessThan(head.indexOf('<link rel="stylesheet"'));
    for (const [name, palette] of [
      ['light', lightPalette],
      ['dark', darkPalette],
    ] as const) {
      expect(styles).toMatch(new RegExp(`data-theme="?${name}"?\\]\\{[^}]*--ground:${palette.ground}`, 'i'));
    }
    // The desktop host puts the hash of every inline style of the page into
    // its policy, and a hash there makes the engine refuse the styles that
    // the program adds at run time.
    expect(page).not.toMatch(/<style[\s>]/i);
  });
});

describe('the script that shows the sign-in screen', () => {
  it('holds the sign-in screen, the gate and the sign-in client', () => {
    expect(own()).toEqual(
      expect.arrayContaining([
        'src/main.tsx',
        'src/app.ts',
        'shell/app/AppGate.tsx',
        'shell/auth/SignInScreen.tsx',
        'shell/auth/createAuth.ts',
      ]),
    );
    expect(packages()).toEqual(expect.arrayContaining(['react-dom', '@supabase/auth-js']));
  });

  it('leaves out the contract, its schema library and the API client', () => {
    expect(own().filter((id) => id.startsWith('domain/contract/'))).toEqual([]);
    expect(packages().filter((name) => name === 'zod')).toEqual([]);
    expect(own().filter((id) => id === 'domain/errors.ts')).toEqual([]);
    expect(
      own().filter((id) => ['shell/api/api.ts', 'shell/api/createApi.ts', 'shell/api/queries.ts'].includes(id)),
    ).toEqual([]);
  });

  it('keeps the address itself: no router and no query cache, which come with the signed-in part', () => {
    expect(packages().filter((name) => name === 'react-router' || name.startsWith('@tanstack/'))).toEqual([]);
    expect(own()).toContain('shell/routes/pageAddress.tsx');
    expect(own().filter((id) => ['shell/app/queryClient.ts', 'shell/layout/historyPosition.ts'].includes(id))).toEqual(
      [],
    );
  });

  it('takes of the kit, the native commands and the configuration only what the sign-in screen uses', () => {
    const whole = ['shell/ui/form.tsx', 'shell/ui/views.tsx', 'shell/native/commands.ts'];
    expect(own().filter((id) => whole.includes(id))).toEqual([]);
    // Of the package's manifest, the version alone.
    expect(code).not.toContain('devDependencies');
    expect(own()).toEqual(expect.arrayContaining(['shell/ui/fields.tsx', 'shell/native/credentialStore.ts']));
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

describe('every script of the build', () => {
  // The engine keeps a script that holds any character past Latin-1 as two
  // bytes for every character of the file, for the page's whole life.
  it('is written in ASCII alone, its Turkish letters and signs as escapes', () => {
    expect(scripts.size).toBeGreaterThan(1);
    for (const [fileName, script] of scripts) {
      expect({ fileName, outside: [...script].filter((c) => c.codePointAt(0)! > 0x7f) }).toEqual({
        fileName,
        outside: [],
      });
    }
    expect(code).toContain('Giri\\u015F yap');
  });
});
