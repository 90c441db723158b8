#!/usr/bin/env bash
# Unit and component tests of the front-end (Vitest); their type check is one
# of the house rules (15-house-rules), so the tests start at once. The tests that depend on
# the computer's zone set their own (vitest.config.ts: one zone west of
# Istanbul, one east); the others must hold in any zone, and run here in one
# that is neither Istanbul's nor UTC, so that a test leaning on either shows.
# The JUnit report is written at the end of the run; each failure is also
# named as it happens (shell/testing/failedAsTheyEnd.ts), which the test
# command counts should the run be ended at the suite's time limit.
set -euo pipefail
cd "$(dirname "$0")/../../apps/desktop"
TZ=America/New_York ULMORA_FAILED_SO_FAR="$ULMORA_REPORTS/failed-so-far.jsonl" npx vitest run \
  --reporter=default --reporter=junit --reporter=./shell/testing/failedAsTheyEnd.ts \
  --outputFile.junit="$ULMORA_REPORTS/vitest.xml"
