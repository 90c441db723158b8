#!/usr/bin/env bash
# Cross-builds the updater's Windows installer hand-over (private folder,
# NSIS command line, ShellExecuteW) with mingw-w64 and runs it under wine64
# against a stand-in installer that records how it was started.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-installer.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work wininstaller

build() {  # build <target>: a JUnit case for the build itself
  local exe=$1.exe status=0
  windows_build "$work/$exe.build.log" "$1" || status=$?
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-installer "$exe builds for Windows" "$status" \
    "$work/$exe.build.log"
  [ "$status" -eq 0 ] || tail -n 40 "$work/$exe.build.log"
  return "$status"
}

failed=0
build fake-installer || failed=1
build installer_windows_check || failed=1
[ "$failed" = 0 ] || exit 1

# The check finds the stand-in installer beside itself.
wine_cases "$report" windows-installer "" "runs to the end" "$windows_build/src/updater/installer_windows_check.exe" \
  --start-hidden "two words"
