#!/usr/bin/env bash
# Starts the real desktop program (test build) under Xvfb, one process per
# run, and checks from inside its page that the bridge, the served front-end,
# its policy, the window and the lasting profile work, and that the start-up
# benchmark's blank page is served the same way; then the start-up
# failures. Each check is one JUnit case.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
open_suite desktop-smoke smoke ULMORA_KEEP_SMOKE
build_test_program
own_profile
export COMPUTERNAME="Tezgah-Şube-1"
token="smoke-$$-$RANDOM"

# run_page <name> <probe.js>: starts the program with the probe script on a
# session bus of its own and waits for the line it prints; leaves the
# program's output in $work/<name>.*
run_page() {
  local name=$1 probe=$2
  {
    printf 'window.__SMOKE_EXPECTED_NAME__ = %s;\nwindow.__SMOKE_TOKEN__ = %s;\n' "$(json_string "$COMPUTERNAME")" "$(json_string "$token")"
    cat "$probe"
  } >"$work/$name.js"
  run_probe "$work/$name" ULMORA-SMOKE true "$program" "$work/$name.js" dbus-run-session --
}

run_page first "$root/apps/desktop/native/tests/shell/smoke/first-run.js"
report_probe "$work/first" ULMORA-SMOKE "" loading_view_is_drawn_in_the_theme loading_spinner_waits_before_it_turns \
  bridge_marks_desktop_shell computer_name_reaches_the_page rejections_are_plain_text page_is_served_under_its_policy \
  window_opens_at_configured_size view_never_leaves_its_origin styles_added_at_run_time_apply \
  print_frame_keeps_its_document_apart frame_to_own_origin_in_capitals_is_refused_in_place local_storage_written

# A link that leaves is handed to the opener, never shown in the view.
detail="$work/opener.txt"
if grep -q 'ulmora: link not opened: ' "$work/first.err"; then status=0; else status=1; fi
grep 'link not opened' "$work/first.err" >"$detail" 2>/dev/null || echo "no hand-over to the opener was logged" >"$detail"
record_case outside_link_goes_to_the_opener "$status" "$detail"

# Without a GPU the window's own process draws nothing with GL, so it loads
# no GL driver (Mesa's software one brings LLVM with it).
detail="$work/gl.txt"
if compgen -G "/dev/dri/renderD*" >/dev/null; then
  echo "this machine has a render node; the window may use the GPU" >"$detail"
  status=0
elif [ ! -s "$work/first.maps" ]; then
  echo "the program's memory map was not read" >"$detail"
  status=1
elif grep -E '(_dri|libLLVM[^/]*)\.so' "$work/first.maps" >"$detail"; then
  status=1
else
  status=0
fi
record_case window_loads_no_gl_driver_without_a_gpu "$status" "$detail"

run_page second "$root/apps/desktop/native/tests/shell/smoke/second-run.js"
report_probe "$work/second" ULMORA-SMOKE "" local_storage_survives_restart

# The page goes to its own origin written in capitals, and stays home.
run_page home "$root/apps/desktop/native/tests/shell/smoke/home-run.js"
report_probe "$work/home" ULMORA-SMOKE "" own_origin_in_capitals_stays_home

# The page leaves for an empty document (about:blank, about:srcdoc) again and
# again and tries the bridge there at once; the view comes home each time.
run_page leave "$root/apps/desktop/native/tests/shell/smoke/leave-run.js"
report_probe "$work/leave" ULMORA-SMOKE "" view_comes_home_from_an_empty_document own_page_answered_after_coming_home
# What the empty documents printed, beside the host's log: each try's document
# ran without the bridge, got no answer, and each message it sent reached the
# host and was dropped there as one from outside the program's origin.
for check in empty_document_has_no_bridge empty_document_gets_no_answer; do
  detail="$work/leave.$check.txt"
  status=0
  cat "$work/leave.out" "$work/leave.err" 2>/dev/null |
    node "$root/apps/desktop/native/tests/shell/smoke/leave-check.mjs" "$check" >"$detail" 2>&1 || status=1
  record_case "$check" "$status" "$detail"
done

# The start-up benchmark's floor: the same program with a blank page.
printf '#!/bin/sh\nexec "%s" --test-blank-page "$@"\n' "$program" >"$work/blank-program.sh"
chmod +x "$work/blank-program.sh"
run_probe "$work/blank" ULMORA-SMOKE true "$work/blank-program.sh" \
  "$root/apps/desktop/native/tests/shell/smoke/blank-page.js" dbus-run-session --
report_probe "$work/blank" ULMORA-SMOKE "" blank_page_is_served_the_same_way

# start_failure <case> <expected first line> <command...>
start_failure() {
  local name=$1 expected=$2
  shift 2
  local detail="$work/$name.txt" status=0
  "$@" >"$work/$name.out" 2>"$work/$name.err"
  local rc=$?
  if [ $rc -ne 101 ] || ! grep -q "^$expected" "$work/$name.err"; then
    { echo "exit status $rc"; cat "$work/$name.err"; } >"$detail"
    status=1
  fi
  record_case "$name" "$status" "$detail"
}

start_failure no_display_exits_101 "error while running Ulmora: cannot open display" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$program"
start_failure context_failure_exits_101 "the generated application context failed during creation" \
  dbus-run-session -- bash "$root/scripts/lib/with-display.sh" "$program" --test-fail-context
exit 0
