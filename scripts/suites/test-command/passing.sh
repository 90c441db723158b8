#!/usr/bin/env bash
# A suite that passes at once: it reports while the one beside it overruns.
set -euo pipefail
bash "$(dirname "$0")/../lib/junit-case.sh" "$ULMORA_REPORTS/passing.xml" passing "one check" 0
