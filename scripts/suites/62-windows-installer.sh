#!/usr/bin/env bash
# Cross-builds the updater's Windows installer hand-over (private folder,
# NSIS command line, ShellExecuteW) with mingw-w64 and runs it under wine64
# against a stand-in installer that records how it was started.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/apps/desktop/native
report=$ULMORA_REPORTS/windows-installer.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work wininstaller

flags=(-std=c++20 -O1 -DNOMINMAX -DUNICODE -D_UNICODE -I"$native/src" -static)
updater=("$native"/src/updater/{installer,installer_windows,target}.cpp)

build() {  # build <exe> <sources...>: a JUnit case for the build itself
  local exe=$1 status=0
  shift
  "$mingw_cxx" "${flags[@]}" -o "$work/$exe" "$@" -lshell32 >"$work/$exe.build.log" 2>&1 || status=$?
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-installer "$exe builds for Windows" "$status" \
    "$work/$exe.build.log"
  [ "$status" -eq 0 ] || tail -n 40 "$work/$exe.build.log"
  return "$status"
}

failed=0
build fake-installer.exe "$native/tests/updater/fake_installer.cpp" &
fake=$!
build installer_windows_check.exe "${updater[@]}" "$native/tests/updater/installer_windows_check.cpp" &
check=$!
wait "$fake" || failed=1
wait "$check" || failed=1
[ "$failed" = 0 ] || exit 1

wine_cases "$report" windows-installer "" "runs to the end" "$work/installer_windows_check.exe" --start-hidden "two words"
