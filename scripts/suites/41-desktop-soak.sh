#!/usr/bin/env bash
# Starts the real desktop program (test build) under Xvfb with a page that
# keeps calling native commands: sync answers and refusals, async answers
# (labels to a raw printer on loopback) and async refusals (a printer address
# where nothing listens), after a large workbook saved while the window keeps
# answering. The program must answer every call and stay up. Judged by
# progress, not by the clock: only a page that stops making progress for
# minutes fails on time. SOAK_CALLS sets the number of calls (at least
# 20,000 here; bench/bridge/soak.sh runs 100,000). Its raw printer listens on
# the fixed loopback port 9100.
# holds: loopback-9100
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
open_suite desktop-soak soak-suite
build_test_program
own_profile

calls=${SOAK_CALLS:-20000}
[ "$calls" -ge 20000 ] || calls=20000

dbus-run-session -- bash "$root/scripts/lib/with-display.sh" \
  node "$root/apps/desktop/native/tests/shell/soak/soak.mjs" "$program" "$calls" $((8 * 1024 * 1024)) \
  >"$work/soak.out" 2>"$work/soak.err"
line=$(grep -o 'SOAK-RESULT .*' "$work/soak.out" | head -1 | cut -d' ' -f2-)

# check <case> <expression over the result r>
check() {
  local name=$1 expression=$2 detail="$work/$1.txt" status=0
  if [ -z "$line" ]; then
    { echo "the soak printed no result"; tail -c 3000 "$work/soak.err"; tail -c 2000 "$work/soak.out"; } >"$detail"
    status=1
  else
    node -e '
      const r = JSON.parse(process.argv[1]);
      if (!new Function("r", "return " + process.argv[2])(r)) {
        console.log(JSON.stringify(r, null, 1));
        process.exit(1);
      }' "$line" "$expression" >"$detail" 2>&1 || status=1
  fi
  record_case "$name" "$status" "$detail"
}

check soak_answers_every_call_as_expected 'r.answeredAll'
check soak_window_keeps_answering_during_a_large_save 'r.keptAnswering'
check soak_large_save_arrives_whole 'r.savedWhole'
check soak_program_stays_up_and_closes_cleanly 'r.stayedUp && r.closedCleanly'
[ -z "$line" ] || node -e '
  const r = JSON.parse(process.argv[1]);
  console.log(`soak: ${r.progress} calls in ${r.seconds} s; ${r.responsive.pingsBeforeSave} answers while saving ${r.responsive.bytes} bytes`);' "$line"
exit 0
