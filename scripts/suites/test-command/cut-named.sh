#!/usr/bin/env bash
# A suite whose framework writes its report only at its end and names each
# failure as it happens, as the front-end's Vitest run does: what a real
# Vitest run left before it was ended, its JUnit report as it was then
# (FIXTURE_REPORT) and the failures it had named (FIXTURE_FAILED_SO_FAR).
# It never ends by itself.
set -uo pipefail
cp "$FIXTURE_REPORT" "$ULMORA_REPORTS/cut-named.xml"
cp "$FIXTURE_FAILED_SO_FAR" "$ULMORA_REPORTS/failed-so-far.jsonl"
sleep 100000 &
wait
