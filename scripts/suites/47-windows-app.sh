#!/usr/bin/env bash
# Cross-builds the program's own Windows parts with mingw-w64 and runs them
# under wine64 in a throw-away prefix: the opener (the shell's open verb and
# File Explorer), the process control's restart and exit with the program's
# own command line, and the window icon from the program's resources.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-app.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winapp

checks=(opener_windows_check process_windows_check icon_windows_check icon_missing_check)
if ! windows_build "$work/build.log" "${checks[@]}"; then
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-app "cross build" 1 "$work/build.log"
  exit 0
fi

wine_cases "$report" windows-app "" "opener under wine" "$windows_build/src/plugins/opener_windows_check.exe" || true
wine_cases "$report" windows-app "" "process under wine" "$windows_build/src/plugins/process_windows_check.exe" || true
wine_cases "$report" windows-app "" "icon under wine" "$windows_build/src/app/icon_windows_check.exe" || true
wine_cases "$report" windows-app "" "missing icon under wine" "$windows_build/src/app/icon_missing_check.exe" || true
exit 0
