// House rules of the TypeScript: faults the compiler lets through, the rules
// of React hooks, which folder of the front-end (and of the stand-in) may
// import which, and no import cycles. Layout and spacing are the formatter's
// (Prettier), so no rule here is about style.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import js from '@eslint/js';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const root = path.dirname(fileURLToPath(import.meta.url));
const desktop = path.join(root, 'apps/desktop');
const standIn = path.join(root, 'dev/api');
/** The workspace links both packages under their names, so `@ulmora/desktop/shell` is a path into the tree. */
const PACKAGES = { '@ulmora/desktop': desktop, '@ulmora/dev-api': standIn };

/** The only packages the domain may import: it is plain data and rules, run by the program, the stand-in and tests. */
const DOMAIN_PACKAGES = ['zod'];
const DOMAIN_TEST_PACKAGES = ['vitest'];
/** What a browser has and Node has not: the domain takes such values as arguments instead. */
const BROWSER_ONLY = Object.keys(globals.browser).filter(
  (name) => !(name in globals.node) && !(name in globals.builtin),
);
/** Browser globals that Node has grown too, but that the domain must not lean on. */
const BROWSER_STORES = ['navigator', 'localStorage', 'sessionStorage'];
const BROWSER = new Set([...BROWSER_STORES, ...BROWSER_ONLY]);

const FEATURES = ['printing', 'repairs', 'trade', 'accounts', 'settings'];
/** Which way imports may go: only to a lower rank, or among features as FEATURE_IMPORTS allows. */
const RANK = { domain: 0, shell: 1, ...Object.fromEntries(FEATURES.map((name) => [name, 2])), src: 3 };
/** The features a feature may import, each only through its index.ts. */
const FEATURE_IMPORTS = { repairs: ['printing'], settings: ['accounts', 'printing'] };

/** The front-end folder (domain, shell, a feature, src, e2e) that a file lies in, or null outside the front-end. */
function layerOf(file) {
  const relative = path.relative(desktop, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return null;
  return relative.split(path.sep)[0];
}

function isInside(folder, file) {
  const relative = path.relative(folder, file);
  return !relative.startsWith('..') && !path.isAbsolute(relative);
}

/** The file a specifier names in this tree (relative, or through a workspace package's name), or null for a package. */
function targetOf(importer, specifier) {
  if (specifier.startsWith('.')) return path.resolve(path.dirname(importer), specifier);
  for (const [name, folder] of Object.entries(PACKAGES)) {
    if (specifier === name || specifier.startsWith(`${name}/`)) return path.join(folder, specifier.slice(name.length));
  }
  return null;
}

/** The package a bare specifier names: `@scope/name` or `name`, `node:fs` as it stands. */
function packageOf(specifier) {
  const parts = specifier.split('/');
  return specifier.startsWith('@') ? parts.slice(0, 2).join('/') : parts[0];
}

/**
 * Dependencies run one way: domain <- shell <- features <- the route table
 * (src/). The domain imports no other folder and no package but zod (vitest
 * in its tests), and holds no JSX; the shell imports no feature; a feature
 * imports another only where the layout says so, and only through that
 * feature's index.ts, never its inner files. The stand-in (dev/api) takes
 * only the domain from the front-end, and the front-end nothing from it.
 * A specifier through a workspace package's name counts as the path it names.
 */
const layers = {
  meta: {
    type: 'problem',
    messages: {
      react: 'domain/ holds no React: keep components and hooks in shell/ or a feature.',
      browser: 'domain/ uses no browser, not even through {{object}}: take the value as an argument.',
      package: 'domain/ imports no {{name}}: only {{allowed}}; take anything else as an argument.',
      standIn: 'The stand-in takes only domain/ from the front-end, not {{to}}/.',
      fromStandIn: 'The front-end imports nothing from the stand-in (dev/api): it talks to it over HTTP.',
      upward: '{{from}}/ may not import from {{to}}/: dependencies run domain <- shell <- features <- src.',
      feature: '{{from}}/ may not import the feature {{to}}/: move what both need down into shell/ or domain/.',
      inner: 'Import {{to}}/ through its index.ts, not its inner file {{file}}.',
    },
    schema: [],
  },
  create(context) {
    const inStandIn = isInside(standIn, context.filename);
    const from = layerOf(context.filename);
    if (!inStandIn && (!from || !(from in RANK) || from === 'src')) return {};
    const isTest = /\.test\.tsx?$/.test(context.filename);
    const allowed = from === 'domain' && isTest ? [...DOMAIN_PACKAGES, ...DOMAIN_TEST_PACKAGES] : DOMAIN_PACKAGES;
    const check = (node, specifier) => {
      if (typeof specifier !== 'string') return;
      const target = targetOf(context.filename, specifier);
      if (target === null) {
        if (from !== 'domain') return;
        const name = packageOf(specifier);
        if (/^react(-dom)?$/.test(name)) context.report({ node, messageId: 'react' });
        else if (!allowed.includes(name)) {
          context.report({ node, messageId: 'package', data: { name, allowed: allowed.join(', ') } });
        }
        return;
      }
      const to = layerOf(target);
      if (inStandIn) {
        if (to !== null && to !== 'domain') context.report({ node, messageId: 'standIn', data: { to } });
        return;
      }
      if (isInside(standIn, target)) {
        context.report({ node, messageId: 'fromStandIn' });
        return;
      }
      // Files beside the folders (package.json for the version) belong to no layer.
      if (!to || to === from || !(to in RANK)) return;
      if (RANK[to] < RANK[from]) return;
      if (RANK[to] > 2 || from === 'domain' || from === 'shell') {
        context.report({ node, messageId: 'upward', data: { from, to } });
        return;
      }
      if (!(FEATURE_IMPORTS[from] ?? []).includes(to)) {
        context.report({ node, messageId: 'feature', data: { from, to } });
        return;
      }
      const inner = path.relative(path.join(desktop, to), target);
      if (inner !== '' && inner !== 'index' && inner !== 'index.ts') {
        context.report({ node, messageId: 'inner', data: { to, file: inner } });
      }
    };
    const jsx = (node) => from === 'domain' && context.report({ node, messageId: 'react' });
    return {
      // `globalThis.document` and `globalThis['window']` are the browser by another name.
      MemberExpression(node) {
        if (from !== 'domain' || node.object.type !== 'Identifier') return;
        if (!['globalThis', 'global', 'self', 'window'].includes(node.object.name)) return;
        const key = node.computed ? node.property.type === 'Literal' && node.property.value : node.property.name;
        if (BROWSER.has(key)) context.report({ node, messageId: 'browser', data: { object: node.object.name } });
      },
      JSXElement: jsx,
      JSXFragment: jsx,
      ImportDeclaration: (node) => check(node.source, node.source.value),
      ExportNamedDeclaration: (node) => node.source && check(node.source, node.source.value),
      ExportAllDeclaration: (node) => check(node.source, node.source.value),
      ImportExpression: (node) => node.source.type === 'Literal' && check(node.source, node.source.value),
      // vi.mock('...') and vi.importActual('...') name modules too.
      CallExpression(node) {
        const [first] = node.arguments;
        if (node.callee.type === 'MemberExpression' && first?.type === 'Literal') {
          const name = node.callee.property.name;
          if (name === 'mock' || name === 'doMock' || name === 'importActual') check(first, first.value);
        }
      },
    };
  },
};

export default tseslint.config(
  {
    ignores: ['**/node_modules/**', '**/dist/**', 'build/**', 'apps/desktop/native/**', 'bench/**'],
  },
  {
    files: ['**/*.{js,mjs,ts,tsx}'],
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    plugins: { 'react-hooks': reactHooks, 'import-x': importX, ulmora: { rules: { layers } } },
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    settings: {
      // The cycle rule reads the modules an import leads to: TypeScript too, found as the bundler finds them
      // (the front-end names its modules without an extension, the stand-in with `.ts`).
      'import-x/extensions': ['.ts', '.tsx', '.mjs', '.js'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.mjs', '.js', '.json'] })],
    },
    rules: {
      'ulmora/layers': 'error',
      // A cycle, even through types only, means two modules that are one: the shared part belongs lower down.
      'import-x/no-cycle': ['error', { ignoreExternal: true, includeTypes: true }],
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // The contract's parsers and test equipment take answers whose shape is checked elsewhere.
      '@typescript-eslint/no-explicit-any': 'off',
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none', ignoreRestSiblings: true },
      ],
    },
  },
  {
    // Every write goes through the shell's useWriteMutation, which takes one
    // press at a time: a double click or a repeated shortcut sends once.
    files: ['apps/desktop/**/*.{ts,tsx}'],
    ignores: ['apps/desktop/shell/api/useWriteMutation.ts'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          paths: [
            {
              name: '@tanstack/react-query',
              importNames: ['useMutation'],
              message: 'Use useWriteMutation (shell): a write must not be sent twice by a quick second press.',
            },
          ],
        },
      ],
    },
  },
  {
    // Playwright reads what a fixture needs from its first parameter's names, so one that needs nothing takes `{}`.
    files: ['apps/desktop/e2e/**/*.ts'],
    rules: { 'no-empty-pattern': 'off' },
  },
  {
    // The domain runs in the stand-in and in tests too: no browser (the
    // folder rule refuses reaching one through `globalThis` as well).
    files: ['apps/desktop/domain/**/*.{ts,tsx}'],
    rules: {
      'no-restricted-globals': [
        'error',
        ...[...BROWSER].map((name) => ({
          name,
          message: 'domain/ uses no browser: take the value as an argument.',
        })),
      ],
    },
  },
);
