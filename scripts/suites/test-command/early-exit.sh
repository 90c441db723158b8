#!/usr/bin/env bash
# A suite whose setup fails before its checks: it must end through not_run.
set -euo pipefail
. "$(dirname "$0")/../lib/not-run.sh"
echo "the build failed: no such target" >"$ULMORA_REPORTS/why.txt"
not_run "$ULMORA_REPORTS/early-exit.xml" early-exit "the three checks after the build (the build failed)" \
  "$ULMORA_REPORTS/why.txt"
echo "unreachable" >"$ULMORA_REPORTS/reached.txt"
