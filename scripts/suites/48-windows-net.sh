#!/usr/bin/env bash
# Cross-builds the host's network road for Windows (the WinHTTP client, and
# the updater's check, download, signature check and package handling over
# libsodium and libzip) with mingw-w64 and runs it under wine64 against
# plain-HTTP hosts on loopback inside the check programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-net.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winnet

if ! windows_build "$work/build.log" http_windows_check flow_windows_check; then
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-net "cross build" 1 "$work/build.log"
  tail -n 40 "$work/build.log"
  exit 0
fi

wine_cases "$report" windows-net "http: " "the HTTP client under wine" \
  "$windows_build/src/lib/http_windows_check.exe" || true
wine_cases "$report" windows-net "updater: " "the updater's road under wine" \
  "$windows_build/src/updater/flow_windows_check.exe" || true
exit 0
