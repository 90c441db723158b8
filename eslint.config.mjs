// House rules of the TypeScript: faults the compiler lets through, the rules
// of React hooks, and which folder of the front-end may import which. Layout
// and spacing are the formatter's (Prettier), so no rule here is about style.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const root = path.dirname(fileURLToPath(import.meta.url));
const desktop = path.join(root, 'apps/desktop');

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

/**
 * Dependencies run one way: domain <- shell <- features <- the route table
 * (src/). The domain imports no other folder and no React; the shell imports
 * no feature; a feature imports another only where the layout says so, and
 * only through that feature's index.ts, never its inner files.
 */
const layers = {
  meta: {
    type: 'problem',
    messages: {
      react: 'domain/ holds no React: keep components and hooks in shell/ or a feature.',
      upward: '{{from}}/ may not import from {{to}}/: dependencies run domain <- shell <- features <- src.',
      feature: '{{from}}/ may not import the feature {{to}}/: move what both need down into shell/ or domain/.',
      inner: 'Import {{to}}/ through its index.ts, not its inner file {{file}}.',
    },
    schema: [],
  },
  create(context) {
    const from = layerOf(context.filename);
    if (!from || !(from in RANK) || from === 'src') return {};
    const check = (node, specifier) => {
      if (typeof specifier !== 'string') return;
      if (!specifier.startsWith('.')) {
        if (from === 'domain' && /^react(-dom)?(\/|$)/.test(specifier)) context.report({ node, messageId: 'react' });
        return;
      }
      const target = path.resolve(path.dirname(context.filename), specifier);
      const to = layerOf(target);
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
    return {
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
    plugins: { 'react-hooks': reactHooks, ulmora: { rules: { layers } } },
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      'ulmora/layers': 'error',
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
    // Playwright reads what a fixture needs from its first parameter's names, so one that needs nothing takes `{}`.
    files: ['apps/desktop/e2e/**/*.ts'],
    rules: { 'no-empty-pattern': 'off' },
  },
  {
    // The domain runs in the stand-in and in tests too: no browser.
    files: ['apps/desktop/domain/**/*.{ts,tsx}'],
    rules: {
      'no-restricted-globals': [
        'error',
        ...['window', 'document', 'navigator', 'localStorage', 'sessionStorage', 'location', 'history'].map((name) => ({
          name,
          message: 'domain/ uses no browser: take the value as an argument.',
        })),
      ],
    },
  },
);
