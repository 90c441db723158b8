# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # $root and case_ come from the suite or open_suite; what is set here goes to it
# Sourced by the suites that run the desktop program or its Windows code:
#   - the test build of the program, started under Xvfb with a page script
#     that prints one result line, and one JUnit case per check in that line;
#   - the Windows check programs, cross-built with mingw-w64 through CMake and
#     run under wine64 in a throw-away prefix, one JUnit case per
#     "ok <case>" / "not ok <case>: <detail>" line they print.
# Expects $root (the repository) to be set. Functions that record cases call
# the suite's `case_` command (junit-case.sh <report> <suite>), which
# open_suite sets.

# --- a suite's opening ---

# shellcheck source=not-run.sh
. "$(dirname "${BASH_SOURCE[0]}")/not-run.sh"
# shellcheck source=patience.sh
. "$(dirname "${BASH_SOURCE[0]}")/patience.sh"

# open_suite <suite> <work name> [keep variable]: $report, $suite and $case_
# for the suite's JUnit cases, and a throw-away folder $work, removed on exit
# unless the named variable is set (to look into a failed run). A suite with
# more to end on exit sets its own trap and calls remove_work from it.
open_suite() {
  suite=$1
  report="$ULMORA_REPORTS/$suite.xml"
  case_=("$root/scripts/lib/junit-case.sh" "$report" "$suite")
  work=$(mktemp -d "/tmp/ulmora-$2.XXXXXX")
  work_keep=${3:-}
  trap remove_work EXIT
}

remove_work() {
  if [ -z "$work_keep" ] || [ -z "${!work_keep:-}" ]; then rm -rf "$work"; fi
}

# own_profile: the program keeps its data, cache and settings under $work,
# and waits for no accessibility bus.
own_profile() {
  export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
  export NO_AT_BRIDGE=1
}

# --- shared builds ---
# Suites run side by side (scripts/test.sh), so what several of them build
# is built in one place, one build at a time, and only once per test run
# ($ULMORA_RUN, which test.sh sets; a suite run on its own builds afresh).

# build_front_end: the front-end's build output, apps/desktop/dist, which
# the programs embed (the demo configuration of apps/desktop/.env).
build_front_end() {
  local stamp=$root/build/front-end.run
  mkdir -p "$root/build"
  (
    flock 9
    if [ -n "${ULMORA_RUN:-}" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$ULMORA_RUN" ] &&
      [ -f "$root/apps/desktop/dist/index.html" ]; then
      exit 0
    fi
    rm -f "$stamp"
    (cd "$root/apps/desktop" && npx vite build --logLevel warn) || exit 1
    printf '%s' "${ULMORA_RUN:-}" >"$stamp"
  ) 9>"$root/build/front-end.lock"
}

# native_test_build [target...]: the front-end, then the native tree's test
# build (all of it unless targets are named) in $ULMORA_NATIVE_BUILD or
# build/native-test, which $native_build names; the program is
# $native_build/src/app/ulmora.
native_test_build() {
  native_build=${ULMORA_NATIVE_BUILD:-$root/build/native-test}
  build_front_end || return 1
  mkdir -p "$native_build"
  (
    flock 9
    targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake -S "$root/apps/desktop/native" -B "$native_build" -G Ninja -DULMORA_TEST_BUILD=ON >/dev/null &&
      cmake --build "$native_build" "${targets[@]}"
  ) 9>"$native_build.lock"
}

# --- the desktop program under Xvfb ---

# start_display <file> [<width>x<height>]: a virtual display (Xvfb, 24 bits,
# 1600x1000 unless told) as $DISPLAY, its number kept in <file>, its pid in
# $display_pid. Xvfb picks a free number itself, so suites side by side
# never take the same one (as two `xvfb-run -a` starting together can). $ULMORA_DISPLAY_ID tells this
# display from one that had the same number before it.
start_display() {
  local file=$1
  Xvfb -displayfd 3 -screen 0 "${2:-1600x1000}x24" -nolisten tcp 3>"$file" 2>"$file.log" &
  display_pid=$!
  wait_until named_or_gone "$file" "$display_pid" || true
  if [ ! -s "$file" ]; then
    echo "Xvfb did not start: $(head -c 500 "$file.log")" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$file")" ULMORA_DISPLAY_ID="$display_pid-$(date +%s%N)"
  unset XAUTHORITY
}

# build_test_program: the program's test build (native_test_build); sets
# $program, or ends the suite (not_run) when the build fails.
build_test_program() {
  native_test_build ulmora >"$work/build.log" 2>&1 ||
    not_run "$report" "$suite" "the checks of the running program (its test build failed)" "$work/build.log"
  program="$native_build/src/app/ulmora"
}

# named_or_gone <file> <pid>: the file has something in it, or the process
# that was to write it has ended.
named_or_gone() {
  [ -s "$1" ] || ! kill -0 "$2" 2>/dev/null
}

# json_string <text>: the text as a JavaScript string literal.
json_string() {
  node -e 'console.log(JSON.stringify(process.argv[1]))' "$1"
}

# run_probe <stem> <marker> <after> <program> <script> [launcher...]:
# starts the program with the page script under Xvfb (behind the launcher,
# such as `dbus-run-session --`), waits until its output shows the marker or
# the program ends, then until the command <after> succeeds (what the page
# started elsewhere has happened; "true" when there is nothing to wait for),
# and stops the program. The page script runs behind the page's own patience
# (apps/desktop/native/tests/support/patience.js). The program's output stays
# in <stem>.out and <stem>.err (WebKit writes the page's console to the latter).
run_probe() {
  local stem=$1 marker=$2 after=$3 program=$4 script=$5
  shift 5
  {
    printf 'window.__ULMORA_PATIENCE_MS__ = %s;\n' "$((patience * 1000))"
    cat "$root/apps/desktop/native/tests/support/patience.js" "$script"
  } >"$stem.page.js"
  # The inner shell records the program's own pid so it alone is stopped;
  # Xvfb (and a bus the launcher started) then end with it.
  "$@" bash "$root/scripts/lib/with-display.sh" \
    sh -c 'echo $$ >"$1"; exec "$2" --test-script="$3"' sh "$stem.pid" "$program" "$stem.page.js" \
    >"$stem.out" 2>"$stem.err" &
  local wrapper=$!
  # A page waits for each of its events with the same patience, so the
  # whole page is given three times that.
  local until=$((SECONDS + run_patience)) shown=0
  while ! { cat "$stem.out" "$stem.err" 2>/dev/null | grep -q "$marker " && shown=1; }; do
    if ! kill -0 "$wrapper" 2>/dev/null || [ "$SECONDS" -ge "$until" ]; then break; fi
    sleep 0.1
  done
  if [ "$shown" = 1 ]; then wait_until "$after" || true; fi
  if [ -s "$stem.pid" ]; then
    # What the program's own process has loaded, for the checks that read it.
    cat "/proc/$(cat "$stem.pid")/maps" >"$stem.maps" 2>/dev/null
    kill -TERM "$(cat "$stem.pid")" 2>/dev/null
  fi
  wait "$wrapper" 2>/dev/null
  return 0
}

# record_case <name> <status> <detail file>: the JUnit case and its line on
# the console.
record_case() {
  local name=$1 status=$2 detail=$3
  "${case_[@]}" "$name" "$status" "$detail"
  [ "$status" -eq 0 ] && echo "ok   $name" || echo "FAIL $name: $(head -c 300 "$detail")"
}

# report_probe <stem> <marker> <extra log or ""> <checks...>: one case per
# check, read from the JSON after the marker in the program's output; when
# the page printed none, every check fails with the ends of the logs.
report_probe() {
  local stem=$1 marker=$2 extra=$3
  shift 3
  local line check
  line=$(cat "$stem.out" "$stem.err" 2>/dev/null | grep -o "$marker .*" | head -1 | cut -d' ' -f2-)
  for check in "$@"; do
    local detail="$stem.$check.txt" status=0
    if [ -z "$line" ]; then
      {
        echo "the page printed no result"
        tail -c 3000 "$stem.err"
        tail -c 2000 "$stem.out"
        [ -z "$extra" ] || tail -c 1000 "$extra"
      } >"$detail"
      status=1
    else
      node -e '
        const r = JSON.parse(process.argv[1])[process.argv[2]];
        if (!r) { console.log("check did not run"); process.exit(1); }
        if (!r.ok) { console.log(r.detail); process.exit(1); }' "$line" "$check" >"$detail" 2>&1 || status=1
    fi
    record_case "$check" "$status" "$detail"
  done
}

# --- Windows code under wine ---
#
# A prefix's wineserver, and the desktop process it keeps, outlive the last
# program by a second or more, bound to the X display that program had. A
# program started meanwhile under another display joins that server, cannot
# reach its display and ends at once (status 255, no output). So a suite that
# needs a display opens one for its whole life (wine_display), and every wine
# program starts through wine_run, which waits for the server first whenever
# the display has changed since the prefix's last program.

# wine_work <name>: a throw-away folder as $work, removed on exit.
wine_work() {
  work=$(mktemp -d "/tmp/ulmora-$1.XXXXXX")
  trap wine_cleanup EXIT
}

# wine_display [<width>x<height>]: one virtual display (1600x1000 unless
# told) for every wine program of the suite from here on, $DISPLAY; it ends
# after the prefix's server, in wine_cleanup.
wine_display() {
  start_display "$work/display" "${1:-1600x1000}"
  wine_xvfb=$display_pid
}

# wine_end_server [<seconds>]: the prefix's server ($WINEPREFIX, else
# $work/prefix) has gone. It goes by itself a few seconds after the last
# program; what a program left running (a detached child, the prefix's own
# services and desktop on a display that went wrong) keeps it up, so after
# <seconds> (60 unless told) it is ended with everything it still runs.
# Nothing here waits without a bound.
wine_end_server() {
  local prefix=${WINEPREFIX:-$work/prefix}
  [ -d "$prefix" ] || return 0
  WINEPREFIX=$prefix timeout "${1:-60}" /usr/lib/wine/wineserver -w 2>/dev/null && return 0
  echo "the wine server of $prefix was still up after ${1:-60} s; ending it" >&2
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX=$prefix timeout 30 /usr/lib/wine/wineserver -w 2>/dev/null ||
    WINEPREFIX=$prefix /usr/lib/wine/wineserver -k9 2>/dev/null || true
}

# wine_settle: before a program starts in the prefix ($WINEPREFIX, else
# $work/prefix) under another display than the prefix's last program had,
# the server that program left behind has gone (wine_end_server). Which
# display the last program had is kept beside the prefix.
wine_settle() {
  local prefix=${WINEPREFIX:-$work/prefix}
  local seen=$prefix.display now="display ${DISPLAY:-none} ${ULMORA_DISPLAY_ID:-} ${XAUTHORITY:-}"
  if [ -f "$seen" ] && [ "$(cat "$seen")" != "$now" ]; then
    WINEPREFIX=$prefix wine_end_server 60
  fi
  mkdir -p "$(dirname "$prefix")"
  printf '%s' "$now" >"$seen"
}

# wine_run <program> [args...]: the program under wine64 in the prefix
# ($WINEPREFIX, else $work/prefix), quiet unless $WINEDEBUG says otherwise,
# taken for hung and ended after $run_patience seconds; its status is the
# program's.
wine_run() {
  wine_settle
  WINEPREFIX=${WINEPREFIX:-$work/prefix} WINEDEBUG=${WINEDEBUG:--all} timeout "$run_patience" /usr/lib/wine/wine64 "$@"
}

# wine_new_display <program> [args...]: wine_run under a virtual display of
# its own, which ends with the program.
wine_new_display() {
  # shellcheck disable=SC2016  # expanded by the inner shell
  bash "$root/scripts/lib/with-display.sh" \
    bash -c 'root=$1 work=$2; shift 2; . "$root/scripts/lib/desktop-suite.sh"; wine_run "$@"' sh "$root" "$work" "$@"
}

# wine_pids <pattern>: the processes of the suite's own prefix whose command
# line matches the pattern (pgrep -f); suites side by side, each with a
# prefix of its own, run programs of the same names.
wine_pids() {
  local pid prefix=${WINEPREFIX:-$work/prefix}
  for pid in $(pgrep -f "$1"); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then echo "$pid"; fi
  done
}

# wine_end_all: ends every program still running in the suite's own prefix
# (a program an installer started, say), and its server.
wine_end_all() {
  [ -d "$work/prefix" ] || return 0
  WINEPREFIX=$work/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX=$work/prefix wine_end_server 30
}

wine_cleanup() {
  # The prefix's wineserver lingers a few seconds after the last program;
  # it goes before the prefix is removed under it, and before the display
  # its programs had ends.
  WINEPREFIX=$work/prefix wine_end_server 60
  [ -z "${wine_xvfb:-}" ] || { kill "$wine_xvfb" 2>/dev/null; wait "$wine_xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}

# windows_build <log> <target...>: the modules' Windows halves and their
# check programs, cross-built with mingw-w64 (cmake/mingw-w64.cmake) into
# one build folder that the wine suites share, $ULMORA_WINDOWS_BUILD or
# build/windows-test; sets $windows_build. The first suite configures it and
# builds the shared core; the others only build what is theirs. Checks need
# neither debug information nor much optimisation, and build sooner without.
# CMake's and the compiler's output go to <log>.
windows_build() {
  local log=$1
  shift
  local native=$root/apps/desktop/native
  windows_build=${ULMORA_WINDOWS_BUILD:-$root/build/windows-test}
  mkdir -p "$windows_build"
  # One build at a time in the folder, should two runs meet there.
  (
    flock 9
    cmake -S "$native" -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$native/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 &&
      cmake --build "$windows_build" --target "$@"
  ) 9>"$windows_build.lock" >"$log" 2>&1
}

# wine_cases [--name-only] <report> <suite> <case prefix> <fallback case> <exe> [args...]:
# runs the program under wine64 with $work/home as its home and records one
# case per "ok" / "not ok" line it prints (with --name-only, a failing case is
# named without its detail). A run that printed none, or ended badly without
# a failing line, is the fallback case. Prints the lines; fails with the run.
wine_cases() {
  local name_only=0
  if [ "$1" = --name-only ]; then
    name_only=1
    shift
  fi
  local report=$1 suite=$2 prefix=$3 fallback=$4 exe=$5
  shift 5
  local stem
  stem=$work/$(basename "$exe")
  local out=$stem.out err=$stem.err lines=$stem.lines status=0 seen=0 line name
  mkdir -p "$work/home"
  HOME=$work/home wine_run "$exe" "$@" >"$out" 2>"$err" || status=$?
  tr -d '\r' <"$out" >"$lines"
  while IFS= read -r line; do
    case "$line" in
      "ok "*)
        seen=1
        bash "$root/scripts/lib/junit-case.sh" "$report" "$suite" "$prefix${line#ok }" 0 ;;
      "not ok "*)
        seen=1
        printf '%s\n' "$line" >"$work/failure.txt"
        name=${line#not ok }
        [ "$name_only" = 0 ] || name=${name%%:*}
        bash "$root/scripts/lib/junit-case.sh" "$report" "$suite" "$prefix$name" 1 "$work/failure.txt" ;;
    esac
  done <"$lines"
  if [ "$seen" = 0 ] || { [ "$status" -ne 0 ] && ! grep -q '^not ok ' "$lines"; }; then
    cat "$out" "$err" >"$work/failure.txt"
    [ "$status" -ne 0 ] || status=1
    bash "$root/scripts/lib/junit-case.sh" "$report" "$suite" "$fallback" "$status" "$work/failure.txt"
  fi
  cat "$lines"
  [ "$status" -eq 0 ]
}
