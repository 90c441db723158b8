#!/usr/bin/env bash
# Starts the real desktop program (test build) under Xvfb, one process per
# run, and checks from inside its page that the bridge, the served front-end,
# its policy, the window and the lasting profile work; then the start-up
# failures. Each check is one JUnit case.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ULMORA_NATIVE_BUILD:-$root/build/native-test}
report="$ULMORA_REPORTS/desktop-smoke.xml"
case_=("$root/scripts/lib/junit-case.sh" "$report" desktop-smoke)

# 30-native builds the same tree; this is a no-op after it and lets the suite
# run on its own.
if [ ! -f "$root/apps/desktop/dist/index.html" ]; then
  (cd "$root/apps/desktop" && npx vite build --logLevel warn) || exit 1
fi
cmake -S "$root/apps/desktop/native" -B "$build" -G Ninja -DULMORA_TEST_BUILD=ON >/dev/null || exit 1
cmake --build "$build" --target ulmora || exit 1
program="$build/src/app/ulmora"

work=$(mktemp -d /tmp/ulmora-smoke.XXXXXX)
trap '[ -n "${ULMORA_KEEP_SMOKE:-}" ] || rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export NO_AT_BRIDGE=1
export COMPUTERNAME="Tezgah-Şube-1"
token="smoke-$$-$RANDOM"

# run_page <name> <probe.js>: starts the program with the probe script and
# waits for the line it prints; leaves the program's output in $work/<name>.*
run_page() {
  local name=$1 probe=$2
  {
    printf 'window.__SMOKE_EXPECTED_NAME__ = %s;\nwindow.__SMOKE_TOKEN__ = %s;\n' \
      "$(node -e 'console.log(JSON.stringify(process.argv[1]))' "$COMPUTERNAME")" \
      "$(node -e 'console.log(JSON.stringify(process.argv[1]))' "$token")"
    cat "$probe"
  } >"$work/$name.js"
  # The inner shell records the program's own pid so it alone is stopped;
  # Xvfb and the session bus then end with it.
  dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \
    sh -c 'echo $$ >"$1"; exec "$2" --test-script="$3"' sh "$work/$name.pid" "$program" "$work/$name.js" \
    >"$work/$name.out" 2>"$work/$name.err" &
  local wrapper=$!
  local waited=0
  # WebKit writes the page's console to the error output.
  while ! cat "$work/$name.out" "$work/$name.err" 2>/dev/null | grep -q 'ULMORA-SMOKE '; do
    if ! kill -0 "$wrapper" 2>/dev/null || [ $waited -ge 300 ]; then break; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ -s "$work/$name.pid" ]; then kill -TERM "$(cat "$work/$name.pid")" 2>/dev/null; fi
  wait "$wrapper" 2>/dev/null
  return 0
}

# report_page <name> <checks...>: one case per expected check.
report_page() {
  local name=$1
  shift
  local line
  line=$(cat "$work/$name.out" "$work/$name.err" | grep -o 'ULMORA-SMOKE .*' | head -1 | cut -d' ' -f2-)
  for check in "$@"; do
    local detail="$work/$name.$check.txt" status=0
    if [ -z "$line" ]; then
      { echo "the page printed no result"; tail -c 3000 "$work/$name.err"; tail -c 2000 "$work/$name.out"; } >"$detail"
      status=1
    else
      node -e '
        const r = JSON.parse(process.argv[1])[process.argv[2]];
        if (!r) { console.log("check did not run"); process.exit(1); }
        if (!r.ok) { console.log(r.detail); process.exit(1); }' "$line" "$check" >"$detail" 2>&1 || status=1
    fi
    "${case_[@]}" "$check" "$status" "$detail"
    [ $status -eq 0 ] && echo "ok   $check" || { echo "FAIL $check: $(head -c 300 "$detail")"; }
  done
}

run_page first "$root/apps/desktop/native/tests/shell/smoke/first-run.js"
report_page first bridge_marks_desktop_shell computer_name_reaches_the_page rejections_are_plain_text \
  page_is_served_under_its_policy window_opens_at_configured_size view_never_leaves_its_origin local_storage_written

# A link that leaves is handed to the opener, never shown in the view.
detail="$work/opener.txt"
if grep -q 'ulmora: link not opened: ' "$work/first.err"; then status=0; else status=1; fi
grep 'link not opened' "$work/first.err" >"$detail" 2>/dev/null || echo "no hand-over to the opener was logged" >"$detail"
"${case_[@]}" outside_link_goes_to_the_opener "$status" "$detail"
[ $status -eq 0 ] && echo "ok   outside_link_goes_to_the_opener" || echo "FAIL outside_link_goes_to_the_opener"

run_page second "$root/apps/desktop/native/tests/shell/smoke/second-run.js"
report_page second local_storage_survives_restart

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
  "${case_[@]}" "$name" "$status" "$detail"
  [ $status -eq 0 ] && echo "ok   $name" || echo "FAIL $name: $(head -c 300 "$detail")"
}

start_failure no_display_exits_101 "error while running Ulmora: cannot open display" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$program"
start_failure context_failure_exits_101 "the generated application context failed during creation" \
  dbus-run-session -- xvfb-run -a "$program" --test-fail-context
exit 0
