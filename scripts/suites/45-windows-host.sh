#!/usr/bin/env bash
# Cross-builds the host's own Windows code (computer_name over the Windows
# environment, with the dispatcher core) with mingw-w64 and runs it under
# wine64 in a throw-away prefix. The Windows window itself is not built here.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/apps/desktop/native
report=$ULMORA_REPORTS/windows-host.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winhost
json_include

exe=$work/computer_name_check.exe
if ! "$mingw_cxx" -std=c++20 -O1 -DNOMINMAX -I"$native/src" -I"$work/include" -static -o "$exe" \
  "$native"/src/lib/{json,decode,invocation,worker_pool,dispatcher}.cpp \
  "$native"/src/app/{computer_name,computer_name_windows}.cpp \
  "$native/tests/app/computer_name_windows_check.cpp" >"$work/build.log" 2>&1; then
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-host "cross build" 1 "$work/build.log"
  exit 0
fi

wine_cases --name-only "$report" windows-host "computer_name: " "computer_name under wine" "$exe" || true
exit 0
