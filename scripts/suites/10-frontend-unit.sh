#!/usr/bin/env bash
# Unit and component tests of the front-end (Vitest). The date tests must not
# depend on the machine's zone, so they run under a zone other than Istanbul's.
set -euo pipefail
cd "$(dirname "$0")/../../apps/desktop"
npx tsc -p tsconfig.json --noEmit
TZ=America/New_York npx vitest run --reporter=default --reporter=junit --outputFile.junit="$ULMORA_REPORTS/vitest.xml"
