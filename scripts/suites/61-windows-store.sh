#!/usr/bin/env bash
# Cross-builds the credential store over Windows Credential Manager and
# save_download over the Downloads known folder with mingw-w64, and runs both
# under wine64 in a throw-away prefix and home.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/apps/desktop/native
report=$ULMORA_REPORTS/windows-store.xml
work=$(mktemp -d /tmp/ulmora-winstore.XXXXXX)
cleanup() {
  # The prefix's wineserver lingers a few seconds after the last program;
  # wait for it before removing the prefix under it.
  [ -d "$work/prefix" ] && WINEPREFIX=$work/prefix /usr/lib/wine/wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# nlohmann/json is header-only; a folder holding only its link keeps the
# host's other headers out of the Windows build.
mkdir -p "$work/include"
ln -s /usr/include/nlohmann "$work/include/nlohmann"

cxx=x86_64-w64-mingw32-g++-posix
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
    "$cxx" "${flags[@]}" -o "$work/$exe" "$@" "${libs[@]}" >"$work/$exe.build.log" 2>&1 || status=$?
    echo "$status" >"$work/$exe.status"
  ) &
}

run() {  # run <exe>: one JUnit case per "ok"/"not ok" line
  local exe=$1 status=0
  mkdir -p "$work/home"
  HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all timeout 300 /usr/lib/wine/wine64 "$work/$exe" \
    >"$work/$exe.out" 2>"$work/$exe.err" || status=$?
  tr -d '\r' <"$work/$exe.out" >"$work/$exe.lines"
  local seen=0
  while IFS= read -r line; do
    case "$line" in
      "ok "*)
        seen=1
        bash "$root/scripts/lib/junit-case.sh" "$report" "windows-store.$exe" "${line#ok }" 0 ;;
      "not ok "*)
        seen=1
        printf '%s\n' "$line" >"$work/failure.txt"
        bash "$root/scripts/lib/junit-case.sh" "$report" "windows-store.$exe" "${line#not ok }" 1 "$work/failure.txt"
        ;;
    esac
  done <"$work/$exe.lines"
  if [ "$seen" = 0 ] || { [ "$status" -ne 0 ] && ! grep -q '^not ok ' "$work/$exe.lines"; }; then
    cat "$work/$exe.out" "$work/$exe.err" >"$work/failure.txt"
    [ "$status" -ne 0 ] || status=1
    bash "$root/scripts/lib/junit-case.sh" "$report" "windows-store.$exe" "runs to the end" "$status" \
      "$work/failure.txt"
  fi
  cat "$work/$exe.lines"
  [ "$status" -eq 0 ]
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
    run "$exe" || failed=1
  else
    tail -n 40 "$work/$exe.build.log"
    failed=1
  fi
done
exit "$failed"
