#!/usr/bin/env bash
# House rules that check themselves: one formatter over the TypeScript,
# scripts and styles (Prettier), the lint rules with the folders' import
# boundaries (ESLint) and a proof that those boundaries still bite, the
# native host's style (clang-format with its .clang-format), and the type
# checks of the front-end and of its browser tests. Each check is one JUnit
# case.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report="$ULMORA_REPORTS/house-rules.xml"
work=$(mktemp -d /tmp/ulmora-rules.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$root"

check() {  # check <name> <command...>: one JUnit case, the output kept as its message
  local name=$1 status=0
  shift
  echo "--- $name"
  "$@" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then cat "$work/out"; fi
  bash scripts/lib/junit-case.sh "$report" house-rules "$name" "$status" "$work/out"
}

check "prettier --check: one format for the TypeScript, scripts and styles" npx prettier --check .
check "eslint: no findings in the front-end, the browser tests and the stand-in" \
  npx eslint --max-warnings 0 apps/desktop dev/api eslint.config.mjs scripts/lib
check "eslint: the folder rule refuses what the layout forbids" node scripts/lib/layers-check.mjs
check "clang-format --dry-run --Werror over apps/desktop/native" \
  bash -c 'find apps/desktop/native -type f \( -name "*.cpp" -o -name "*.cc" -o -name "*.c" -o -name "*.h" -o -name "*.hpp" \) \
    -print0 | xargs -0 clang-format --dry-run --Werror'
check "tsc: the front-end type-checks" npx tsc -p apps/desktop/tsconfig.json --noEmit
check "tsc: the browser tests type-check" npx tsc -p apps/desktop/e2e/tsconfig.json --noEmit
