#!/usr/bin/env bash
# Cross-builds the host's own Windows code (computer_name over the Windows
# environment, with the dispatcher core, and the backends' text helpers) with
# mingw-w64 and runs it under wine64 in a throw-away prefix. The Windows
# window itself is not built here.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-host.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winhost

windows_build "$work/build.log" computer_name_check text_windows_check ||
  not_run "$report" windows-host "computer_name and the text helpers under wine (the cross build failed)" "$work/build.log"

wine_cases --name-only "$report" windows-host "computer_name: " "computer_name under wine" \
  "$windows_build/src/app/computer_name_check.exe" || true
wine_cases "$report" windows-host "text: " "text helpers under wine" \
  "$windows_build/src/lib/text_windows_check.exe" || true
exit 0
