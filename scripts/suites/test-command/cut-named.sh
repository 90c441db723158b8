#!/usr/bin/env bash
# A suite whose framework writes its report only at its end (as Vitest's
# does) and names each failure as it happens: the lines a real Vitest run
# left before it was ended (FIXTURE_FAILED_SO_FAR). It never ends by itself.
set -uo pipefail
cp "$FIXTURE_FAILED_SO_FAR" "$ULMORA_REPORTS/failed-so-far.jsonl"
sleep 100000 &
wait
