#!/usr/bin/env bash
# Cross-builds the credential store over Windows Credential Manager and
# save_download over the Downloads known folder with mingw-w64, and runs both
# under wine64 in a throw-away prefix and home.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/apps/desktop/native
report=$ULMORA_REPORTS/windows-store.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winstore
json_include

flags=(-std=c++20 -O1 -DNOMINMAX -I"$native/src" -I"$work/include" -static)
core=("$native"/src/lib/{json,decode,invocation,worker_pool,dispatcher}.cpp)
secure=("$native"/src/secure/{commands,chunked_secret,credential_store,credential_store_windows}.cpp)
downloads=("$native"/src/downloads/{commands,downloads,downloads_windows}.cpp)
libs=(-ladvapi32 -lshell32 -lole32 -luuid)

build() {  # build <exe> <sources...>: in the background, status into <exe>.status
  local exe=$1
  shift
  (
    status=0
    "$mingw_cxx" "${flags[@]}" -o "$work/$exe" "$@" "${libs[@]}" >"$work/$exe.build.log" 2>&1 || status=$?
    echo "$status" >"$work/$exe.status"
  ) &
}

build credential_manager_check.exe "${core[@]}" "${secure[@]}" "$native/tests/secure/credential_manager_check.cpp"
build known_folder_check.exe "${core[@]}" "${downloads[@]}" "$native/tests/downloads/known_folder_check.cpp"
wait

failed=0
for exe in credential_manager_check.exe known_folder_check.exe; do
  status=$(cat "$work/$exe.status")
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-store "$exe builds for Windows" "$status" \
    "$work/$exe.build.log"
  if [ "$status" -eq 0 ]; then
    wine_cases "$report" "windows-store.$exe" "" "runs to the end" "$work/$exe" || failed=1
  else
    tail -n 40 "$work/$exe.build.log"
    failed=1
  fi
done
exit "$failed"
