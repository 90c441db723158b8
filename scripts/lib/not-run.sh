# shellcheck shell=bash
# Sourced by every suite. A suite that cannot make the checks it meant to
# make ends through not_run, never with status 0: the runner counts cases,
# and checks that never ran would otherwise leave no trace in the count.

# not_run <report> <suite> <what could not run> [<why file>]: one failed
# JUnit case "not run: <what>" with the why as its message, the end of the
# why on the console, and the suite ends with status 1. Call it from the
# suite's own shell, not from inside $(...) or a pipeline.
not_run() {
  local report=$1 suite=$2 what=$3 why=${4:-}
  bash "$(dirname "${BASH_SOURCE[0]}")/junit-case.sh" "$report" "$suite" "not run: $what" 1 "$why"
  echo "FAIL not run: $what"
  [ -z "$why" ] || [ ! -f "$why" ] || tail -n 40 "$why"
  exit 1
}
