#!/usr/bin/env bash
# Cross-builds the program's own Windows parts with mingw-w64 and runs them
# under wine64 in a throw-away prefix: the program without its window (the
# embedded front-end and the commands through the compiled-in configuration
# and permission tables, also through ulmora-invoke.exe), the opener (the
# shell's open verb and File Explorer), the process control's restart and
# exit with the program's own command line, and the window icon from the
# program's resources.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-app.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winapp

build_front_end >"$work/front-end.log" 2>&1 ||
  not_run "$report" windows-app "the program's Windows parts under wine (the front-end build failed)" "$work/front-end.log"
checks=(host_windows_check ulmora-invoke opener_windows_check process_windows_check icon_windows_check
  icon_missing_check)
windows_build "$work/build.log" "${checks[@]}" ||
  not_run "$report" windows-app "the program's Windows parts under wine (the cross build failed)" "$work/build.log"

wine_cases "$report" windows-app "" "host under wine" "$windows_build/src/app/host_windows_check.exe" || true
# The console tool, with an argument beyond ASCII on its command line.
invoke_case() {
  local name=$1 expected=$2
  shift 2
  local got status=0
  got=$(HOME=$work/home wine_run "$windows_build/src/app/ulmora-invoke.exe" "$@" 2>"$work/invoke.err" |
    tr -d '\r') || status=$?
  [ "$status" -eq 0 ] && [ "$got" = "$expected" ] || status=1
  printf 'expected %s\ngot %s\n' "$expected" "$got" | cat - "$work/invoke.err" >"$work/invoke.txt"
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-app "$name" "$status" "$work/invoke.txt"
  [ "$status" = 0 ] && echo "ok   $name" || echo "FAIL $name: $(head -c 300 "$work/invoke.txt")"
}
invoke_case "ulmora-invoke: the configured name" '{"ok":"Ulmora"}' 'plugin:app|name' '{}'
invoke_case "ulmora-invoke: an argument error quotes the text it was given" \
  '{"err":"invalid args `data` for command `save_download`: invalid type: string \"şube\", expected a sequence"}' \
  save_download '{"name":"a.xlsx","data":"şube"}'
wine_cases "$report" windows-app "" "opener under wine" "$windows_build/src/plugins/opener_windows_check.exe" || true
wine_cases "$report" windows-app "" "process under wine" "$windows_build/src/plugins/process_windows_check.exe" || true
wine_cases "$report" windows-app "" "icon under wine" "$windows_build/src/app/icon_windows_check.exe" || true
wine_cases "$report" windows-app "" "missing icon under wine" "$windows_build/src/app/icon_missing_check.exe" || true
exit 0
