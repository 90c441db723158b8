#!/usr/bin/env bash
# Unit and component tests of the front-end (Vitest); their type check is one
# of the house rules (15-house-rules), so the tests start at once. The tests that depend on
# the computer's zone set their own (vitest.config.ts: one zone west of
# Istanbul, one east); the others must hold in any zone, and run here in one
# that is neither Istanbul's nor UTC, so that a test leaning on either shows.
set -euo pipefail
cd "$(dirname "$0")/../../apps/desktop"
TZ=America/New_York npx vitest run --reporter=default --reporter=junit --outputFile.junit="$ULMORA_REPORTS/vitest.xml"
