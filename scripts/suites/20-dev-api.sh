#!/usr/bin/env bash
# Contract tests of the local API and sign-in service stand-in (dev/api):
# type check, then Vitest in-process against the Hono app and one run of the
# real listener on a loopback port.
set -euo pipefail
cd "$(dirname "$0")/../../dev/api"
npx tsc -p tsconfig.json --noEmit
npx vitest run --reporter=default --reporter=junit --outputFile.junit="$ULMORA_REPORTS/dev-api.xml"
