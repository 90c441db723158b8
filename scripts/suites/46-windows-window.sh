#!/usr/bin/env bash
# The Windows window under wine, in a virtual display: its logic driven
# through a fake of the WebView2 runtime (wine has none), and the real
# program's start without a runtime: the message box that says so, pressed as
# a person would, then "Failed to setup app: " and exit status 101.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-window.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winwindow

windows_build "$work/build.log" window_shell_check press_box ||
  not_run "$report" windows-window "the window's checks under wine (the cross build failed)" "$work/build.log"

# Large enough for the window at 150 %.
wine_display 2600x1700

wine_cases "$report" windows-window "" "window under wine" "$windows_build/src/shell/window_shell_check.exe" || true

# The program itself, started as a user starts it, with no runtime installed.
failure_case() {
  local name=$1 status=$2
  printf '%s\n' "$3" >"$work/case.txt"
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-window "$name" "$status" "$work/case.txt"
  [ "$status" = 0 ] && echo "ok   $name" || echo "FAIL $name: $3"
}
# The program embeds the front-end's build output.
if ! build_front_end >"$work/build-program.log" 2>&1 || ! windows_build "$work/build-program.log" ulmora; then
  not_run "$report" windows-window "the program's start without a runtime and the window at 150 % (the program's cross build failed)" \
    "$work/build-program.log"
fi
HOME=$work/home wine_run "$windows_build/src/app/ulmora.exe" >"$work/ulmora.out" 2>"$work/ulmora.err" &
program=$!
HOME=$work/home wine_run "$windows_build/src/shell/press_box.exe" Ulmora >"$work/box.out" 2>"$work/box.err" || true
status=0
wait "$program" || status=$?
box=$(tr -d '\r' <"$work/box.out")
error=$(tr -d '\r' <"$work/ulmora.err" | grep -v '^wine: ' || true)

want_box='box: Could not find the WebView2 Runtime.'
hint='https://developer.microsoft.com/microsoft-edge/webview2/'
if [[ "$box" == "$want_box"* && "$box" == *"$hint"* ]]; then
  failure_case "no runtime: the box says so and where to get it" 0 ""
else
  failure_case "no runtime: the box says so and where to get it" 1 "box: ${box:-none}; $(head -c 500 "$work/box.err")"
fi
if [ "$status" = 101 ] && grep -q '^Failed to setup app: ' <<<"$error"; then
  failure_case "no runtime: once the box is pressed, Failed to setup app and status 101" 0 ""
else
  failure_case "no runtime: once the box is pressed, Failed to setup app and status 101" 1 \
    "status $status, error output: $(head -c 500 <<<"$error")"
fi

# The window again with the display at 150 % (144 dpi): its size, minimum
# size and icons follow the scale.
HOME=$work/home wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
  true
WINEPREFIX=$work/prefix wine_end_server 60
wine_cases "$report" windows-window "at 150 %: " "window under wine at 150 %" \
  "$windows_build/src/shell/window_shell_check.exe" || true
exit 0
