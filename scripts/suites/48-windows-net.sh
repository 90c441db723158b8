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

windows_build "$work/build.log" http_windows_check flow_windows_check ||
  not_run "$report" windows-net "the HTTP client and the updater's road under wine (the cross build failed)" "$work/build.log"

wine_cases "$report" windows-net "http: " "the HTTP client under wine" \
  "$windows_build/src/lib/http_windows_check.exe" || true
wine_cases "$report" windows-net "updater: " "the updater's road under wine" \
  "$windows_build/src/updater/flow_windows_check.exe" || true
exit 0
