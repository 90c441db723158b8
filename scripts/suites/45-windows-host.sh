#!/usr/bin/env bash
# Cross-builds the host's own Windows code (computer_name over the Windows
# environment, with the dispatcher core) with mingw-w64 and runs it under
# wine64 in a throw-away prefix. The Windows window itself is not built here.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/apps/desktop/native
report=$ULMORA_REPORTS/windows-host.xml
work=$(mktemp -d /tmp/ulmora-winhost.XXXXXX)
cleanup() {
  [ -d "$work/prefix" ] && WINEPREFIX=$work/prefix /usr/lib/wine/wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# nlohmann/json is header-only; a folder holding only its link keeps the
# host's other headers out of the Windows build.
mkdir -p "$work/include" "$work/home"
ln -s /usr/include/nlohmann "$work/include/nlohmann"

exe=$work/computer_name_check.exe
if ! x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -DNOMINMAX -I"$native/src" -I"$work/include" -static -o "$exe" \
  "$native"/src/lib/{json,decode,invocation,worker_pool,dispatcher}.cpp \
  "$native"/src/app/{computer_name,computer_name_windows}.cpp \
  "$native/tests/app/computer_name_windows_check.cpp" >"$work/build.log" 2>&1; then
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-host "cross build" 1 "$work/build.log"
  exit 0
fi

status=0
HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all timeout 300 /usr/lib/wine/wine64 "$exe" \
  >"$work/out" 2>"$work/err" || status=$?
tr -d '\r' <"$work/out" >"$work/lines"
seen=0
while IFS= read -r line; do
  case "$line" in
    "ok "*)
      seen=1
      bash "$root/scripts/lib/junit-case.sh" "$report" windows-host "computer_name: ${line#ok }" 0 ;;
    "not ok "*)
      seen=1
      printf '%s\n' "$line" >"$work/failure.txt"
      name=${line#not ok }
      bash "$root/scripts/lib/junit-case.sh" "$report" windows-host "computer_name: ${name%%:*}" 1 "$work/failure.txt" ;;
  esac
done <"$work/lines"
if [ "$seen" = 0 ] || { [ "$status" -ne 0 ] && ! grep -q '^not ok ' "$work/lines"; }; then
  cat "$work/out" "$work/err" >"$work/failure.txt"
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-host "computer_name under wine" 1 "$work/failure.txt"
fi
cat "$work/lines"
exit 0
