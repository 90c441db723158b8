#!/usr/bin/env bash
# Cross-builds the updater's Windows installer hand-over (private folder,
# NSIS command line, ShellExecuteW) with mingw-w64 and runs it under wine64
# against a stand-in installer that records how it was started.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/apps/desktop/native
report=$ULMORA_REPORTS/windows-installer.xml
work=$(mktemp -d /tmp/ulmora-wininstaller.XXXXXX)
cleanup() {
  # The prefix's wineserver lingers after the last program; wait for it
  # before removing the prefix under it.
  [ -d "$work/prefix" ] && WINEPREFIX=$work/prefix /usr/lib/wine/wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cxx=x86_64-w64-mingw32-g++-posix
flags=(-std=c++20 -O1 -DNOMINMAX -DUNICODE -D_UNICODE -I"$native/src" -static)
updater=("$native"/src/updater/{installer,installer_windows,target}.cpp)

build() {  # build <exe> <sources...>: a JUnit case for the build itself
  local exe=$1 status=0
  shift
  "$cxx" "${flags[@]}" -o "$work/$exe" "$@" -lshell32 >"$work/$exe.build.log" 2>&1 || status=$?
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

status=0
mkdir -p "$work/home"
HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all timeout 300 /usr/lib/wine/wine64 \
  "$work/installer_windows_check.exe" --start-hidden "two words" >"$work/out" 2>"$work/err" || status=$?
tr -d '\r' <"$work/out" >"$work/lines"
seen=0
while IFS= read -r line; do
  case "$line" in
    "ok "*)
      seen=1
      bash "$root/scripts/lib/junit-case.sh" "$report" windows-installer "${line#ok }" 0 ;;
    "not ok "*)
      seen=1
      printf '%s\n' "$line" >"$work/failure.txt"
      bash "$root/scripts/lib/junit-case.sh" "$report" windows-installer "${line#not ok }" 1 "$work/failure.txt" ;;
  esac
done <"$work/lines"
if [ "$seen" = 0 ] || { [ "$status" -ne 0 ] && ! grep -q '^not ok ' "$work/lines"; }; then
  cat "$work/out" "$work/err" >"$work/failure.txt"
  [ "$status" -ne 0 ] || status=1
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-installer "runs to the end" "$status" "$work/failure.txt"
fi
cat "$work/lines"
[ "$status" -eq 0 ]
