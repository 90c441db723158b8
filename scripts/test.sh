#!/usr/bin/env bash
# Runs every test suite of the project and ends with one line
# "N passed, N failed" summed over all of them.
# Each suite is a script in scripts/suites/; it writes JUnit XML files into
# the folder given as $ULMORA_REPORTS and exits non-zero if it could not run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${ULMORA_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh || { echo "installing dependencies failed"; echo "0 passed, 1 failed"; exit 1; }
fi

reports=$(mktemp -d /tmp/ulmora-reports.XXXXXX)
total_passed=0
total_failed=0
only=${ULMORA_SUITES:-}
for suite in scripts/suites/*.sh; do
  name=$(basename "$suite" .sh)
  if [ -n "$only" ] && [[ ",$only," != *",$name,"* ]]; then continue; fi
  dir="$reports/$name"
  mkdir -p "$dir"
  echo "=== suite $name"
  start=$(date +%s)
  ULMORA_REPORTS="$dir" bash "$suite"
  rc=$?
  shopt -s nullglob
  files=("$dir"/*.xml)
  shopt -u nullglob
  read -r p f < <(node scripts/lib/junit-count.mjs "${files[@]}")
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then
    # The suite broke before its tests could report (build failure, crash).
    f=1
  elif [ "$p" -eq 0 ] && [ "$f" -eq 0 ]; then
    # A suite that ran no test at all has lost its tests somewhere.
    echo "suite $name ran no tests"
    f=1
  fi
  echo "=== suite $name: $p passed, $f failed ($(( $(date +%s) - start )) s)"
  total_passed=$((total_passed + p))
  total_failed=$((total_failed + f))
done
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
