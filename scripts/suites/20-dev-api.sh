#!/usr/bin/env bash
# Contract tests of the local API and sign-in service stand-in (dev/api):
# type check, then Vitest in-process against the Hono app and one run of the
# real listener on a loopback port.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/not-run.sh
. "$root/scripts/lib/not-run.sh"
cd "$root/dev/api"
types=$(mktemp /tmp/ulmora-dev-api-tsc.XXXXXX)
trap 'rm -f "$types"' EXIT
npx tsc -p tsconfig.json --noEmit >"$types" 2>&1 ||
  not_run "$ULMORA_REPORTS/dev-api.xml" dev-api "the contract tests (the type check failed)" "$types"
npx vitest run --reporter=default --reporter=junit --outputFile.junit="$ULMORA_REPORTS/dev-api.xml"
