#!/usr/bin/env bash
# A suite with two parts: one that reports whole at once (a check of its
# own), and a Vitest run, as cut-named.sh has it, ended at the time limit
# before its report, having named a failure as it happened.
set -uo pipefail
bash "$(dirname "$0")/../lib/junit-case.sh" "$ULMORA_REPORTS/checks.xml" cut-mixed "its own check" 0
cp "$FIXTURE_REPORT" "$ULMORA_REPORTS/vitest.xml"
cp "$FIXTURE_FAILED_SO_FAR" "$ULMORA_REPORTS/failed-so-far.jsonl"
sleep 100000 &
wait
