#!/usr/bin/env bash
# The test command's own machinery, against small fixture suites
# (scripts/suites/test-command): test.sh and the libraries it runs, copied
# into a throw-away tree with the fixtures as its only suites.
#  - a suite that ends early through not_run is counted failed, naming what
#    did not run;
#  - a report cut off inside a failing case counts that case failed;
#  - a suite past the time limit is ended with its own processes, and counted
#    failed in a case that names it, while the suite beside it reports and
#    what started the run is left alone;
#  - a Vitest run names a failed test the moment it ends, so a suite ended
#    at its limit before its report was written still counts and names it,
#    also when another part of the suite did report, and a failure that a
#    written report holds is not counted twice;
#  - under wine, a program that leaves a detached child that never ends does
#    not keep the suite's clean-up waiting on the prefix's server.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
open_suite test-command test-command
fixtures=$root/scripts/suites/test-command

# gone <pid>: the process has ended; one that has ended but is not yet
# reaped (a zombie) has ended.
# ended <pid>: whether it ends within the patience: one that was sent its
# signal takes a moment to go on a busy machine.
gone() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
  [ -z "$state" ] || [ "$state" = Z ]
}
ended() {
  wait_until gone "$1"
}

# --- a Vitest run ended in the middle: what its failures left ---
# The front-end suite's reporters, in a run of one file that fails once and
# then waits until it is ended, in a process group of its own.
failed_so_far=$work/failed-so-far.jsonl
cut_report=$work/cut-off.xml
(
  cd "$fixtures/vitest" &&
    ULMORA_FAILED_SO_FAR="$failed_so_far" exec setsid node "$root/node_modules/vitest/vitest.mjs" run \
      --config vitest.config.mjs --reporter=default --reporter=junit --outputFile.junit="$cut_report" \
      --reporter="$root/apps/desktop/shell/testing/failedAsTheyEnd.ts"
) >"$work/vitest.out" 2>&1 &
vitest=$!
named() { grep -q 'fails before the end' "$failed_so_far" 2>/dev/null || gone "$vitest"; }
wait_until named
still_running=$( ! gone "$vitest" && echo yes)
kill -TERM -- "-$vitest" 2>/dev/null
wait "$vitest" 2>/dev/null

# --- the runner against the fixture suites ---
tree=$work/tree
mkdir -p "$tree/scripts/suites" "$tree/state"
cp "$root/scripts/test.sh" "$tree/scripts/"
cp -r "$root/scripts/lib" "$tree/scripts/"
cp "$fixtures"/*.sh "$tree/scripts/suites/"
: >"$tree/scripts/suite-times"
# What started the run: the runner must never end it.
sleep 100000 &
bystander=$!
status=0
# The outer run's choice of suites is not the fixtures' run's.
env -u ULMORA_SUITES FIXTURE_STATE="$tree/state" FIXTURE_FAILED_SO_FAR="$failed_so_far" FIXTURE_REPORT="$cut_report" \
  ULMORA_SKIP_INSTALL=1 ULMORA_SUITE_LIMIT=30 ULMORA_JOBS=4 \
  timeout 600 bash "$tree/scripts/test.sh" >"$work/run.out" 2>&1 || status=$?

# expect <case> <detail lines...>: the case fails with the lines that did not hold.
expect() {
  local name=$1 line
  shift
  : >"$work/case.txt"
  for line in "$@"; do
    [ -z "$line" ] || echo "$line" >>"$work/case.txt"
  done
  if [ -s "$work/case.txt" ]; then
    echo "--- the run's output:" >>"$work/case.txt"
    tail -c 3000 "$work/run.out" >>"$work/case.txt"
    record_case "$name" 1 "$work/case.txt"
  else
    record_case "$name" 0 "$work/case.txt"
  fi
}
has() {  # has <fixed text>: an empty line when the run's output holds it, else what was missing
  grep -qF -- "$1" "$work/run.out" || echo "missing: $1"
}
section() {  # section <suite>: what the run printed of that suite
  awk -v head="=== suite $1" 'index($0, head) == 1 { inside = ($0 == head) } inside' "$work/run.out"
}
has_in() {  # has_in <suite> <fixed text>: as has, within what the run printed of that suite
  section "$1" | grep -qF -- "$2" || echo "missing in suite $1: $2"
}

expect "the run ends by itself, failed, with the sum of every suite last" \
  "$([ "$status" -ne 124 ] || echo "the run did not end within 600 s")" \
  "$([ "$status" -ne 0 ] || echo "the run ended with status 0")" \
  "$([ "$(tail -n 1 "$work/run.out")" = "4 passed, 8 failed" ] || echo "last line: $(tail -n 1 "$work/run.out")")"
# The lines between the last "failed:" and the sum.
listed=$(awk '$0 == "failed:" { list = ""; inside = 1; next } inside { list = list $0 "\n" } END { printf "%s", list }' \
  "$work/run.out" | sed '$d')
expect "the end of the output names each failed case, just before the sum" \
  "$(grep -qx 'failed:' "$work/run.out" || echo "no list of the failed cases before the sum")" \
  "$(! grep -qv '^  ' <<<"$listed" || echo "the list holds other lines: $listed")" \
  "$(grep -qF '  cut-off: cut-off > cut off (its report was cut off)' <<<"$listed" ||
    echo "the cut-off case is not named at the end")" \
  "$(grep -qF '  overrun: overrun > overrun ends within the limit' <<<"$listed" ||
    echo "the suite past its limit is not named at the end")" \
  "$(grep -qF '  early-exit: ' <<<"$listed" || echo "the suite that did not run is not named at the end")"
expect "an early exit through not_run is a failed case naming what did not run" \
  "$(has "=== suite early-exit: 0 passed, 1 failed")" \
  "$(has "FAIL not run: the three checks after the build (the build failed)")" \
  "$(has "the build failed: no such target")"
expect "a report cut off inside a failing case counts that case failed" \
  "$(has "=== suite cut-off: 1 passed, 1 failed")"
overrun_child=$(cat "$tree/state/overrun-child.pid" 2>/dev/null)
overrun=$(cat "$tree/state/overrun.pid" 2>/dev/null)
expect "a suite past the limit is ended with its own processes, failed in a case that names it" \
  "$(has "=== suite overrun: 0 passed, 1 failed")" \
  "$(has "suite overrun ran past its limit of 30 s and was ended")" \
  "$([ -n "$overrun_child" ] || echo "the overrunning suite did not start")" \
  "$([ -z "$overrun" ] || ended "$overrun" || echo "the overrunning suite is still running")" \
  "$([ -z "$overrun_child" ] || ended "$overrun_child" || echo "its child is still running")"
expect "a Vitest run names a failed test as it ends, before the run has ended" \
  "$([ "$still_running" = yes ] || echo "the run ended before it named its failure: $(tail -c 2000 "$work/vitest.out")")" \
  "$(grep -qF '"classname":"cut-off.test.mjs","name":"a run ended in the middle > fails before the end"' \
    "$failed_so_far" 2>/dev/null ||
    echo "named: $(cat "$failed_so_far" 2>/dev/null); the run printed: $(tail -c 2000 "$work/vitest.out")")" \
  "$(grep -qF 'İptal' "$failed_so_far" 2>/dev/null || echo "the failure's message is missing")" \
  "$(! grep -q 'waits until the run is ended' "$failed_so_far" 2>/dev/null || echo "the test still running was named")"
expect "a suite ended at its limit before its report still counts and names the failures it had named" \
  "$(has "=== suite cut-named: 0 passed, 2 failed")" \
  "$(has "failed before the suite ended: cut-off.test.mjs > a run ended in the middle > fails before the end")" \
  "$(has "suite cut-named ran past its limit of 30 s and was ended")"
expect "a suite ended at its limit that has a whole report of another part still counts and names those failures" \
  "$(has "=== suite cut-mixed: 1 passed, 2 failed")" \
  "$(has_in cut-mixed "failed before the suite ended: cut-off.test.mjs > a run ended in the middle > fails before the end")" \
  "$(has "suite cut-mixed ran past its limit of 30 s and was ended")"
expect "a failure that a written report holds is counted once" \
  "$(has "=== suite named-twice: 1 passed, 1 failed")" \
  "$(! section named-twice | grep -qF "failed before the suite ended" || echo "named again from its lines")"
expect "the suite beside the one past the limit reports, and what started the run is left alone" \
  "$(has "=== suite passing: 1 passed, 0 failed")" \
  "$(kill -0 "$bystander" 2>/dev/null || echo "the process that started the run was ended")"
kill "$bystander" 2>/dev/null
wait "$bystander" 2>/dev/null

# --- a wine program that leaves a detached child behind ---
leaver=$work/leaver.exe
: >"$work/case.txt"
if ! x86_64-w64-mingw32-gcc-posix -O1 -o "$leaver" "$fixtures/leaver.c" >"$work/case.txt" 2>&1; then
  not_run "$report" "$suite" "the wine clean-up with a detached child left running (the fixture did not build)" \
    "$work/case.txt"
fi
out=$work/leaver.out
(
  # The clean-up as a wine suite has it, in a folder of its own; bounded from
  # outside, so that a clean-up that waits for ever fails here instead of
  # holding the run.
  work=$work/wine
  mkdir -p "$work"
  wine_run "$leaver" >>"$out" 2>&1
  echo "leaver ended with $?" >>"$out"
  child_runs() { [ -n "$(wine_pids 'leaver\.exe.* child')" ]; }
  wait_until child_runs
  wine_pids 'leaver\.exe.* child' >"$out.pids"
  timeout 600 bash -c '. "$1/scripts/lib/desktop-suite.sh"; work=$2; wine_cleanup' sh "$root" "$work"
  echo "clean-up ended with $?" >>"$out"
) 2>>"$out"
left=
for pid in $(cat "$out.pids" 2>/dev/null); do
  ended "$pid" || left="$left $pid"
done
expect "a wine program's detached child that never ends does not hold the clean-up" \
  "$(grep -q '^leaver ended with 0$' "$out" || echo "the program did not start its child: $(cat "$out")")" \
  "$([ -s "$out.pids" ] || echo "no detached child was seen running")" \
  "$(grep -q '^clean-up ended with 0$' "$out" || echo "the clean-up did not end by itself: $(cat "$out")")" \
  "$([ -z "$left" ] || echo "the child is still running:$left")" \
  "$([ ! -e "$work/wine" ] || echo "the wine work folder is left")"
exit 0
