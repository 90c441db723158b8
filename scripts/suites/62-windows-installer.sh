#!/usr/bin/env bash
# Cross-builds the updater's Windows installer hand-over (private folder,
# NSIS command line, ShellExecuteW) with mingw-w64 and runs it under wine64,
# first against a stand-in installer that records how it was started, then
# against the real installer: the old version installed, its program fetches
# the new version's signed installer from a loopback download host, verifies
# it, hands it over and ends, and the new version is installed over the old
# and started again. Then the new version's installer, around a stand-in that
# records how it was started, with the updater's hand-over of arguments that
# its engine would take for its own, while the program keeps running, and as
# an administrator's uninstall and a second install run it: the same folder
# written other ways, a folder it cannot use, a file it cannot write, exit
# codes and log.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-installer.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work wininstaller
# One display for every program here: the installers, the old program and
# the new one it hands over to.
wine_display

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
build update_driver || failed=1
build program_standin || failed=1
build installer_run_check || failed=1
[ "$failed" = 0 ] || not_run "$report" windows-installer "the hand-over and the update through the installer (a check program did not build)"

# The check finds the stand-in installer beside itself.
wine_cases "$report" windows-installer "" "runs to the end" "$windows_build/src/updater/installer_windows_check.exe" \
  --start-hidden "two words" || true

# The update with the real installer. The old version's program is the
# driver, which checks, downloads, verifies and hands over as the program
# does; the new version's is a stand-in that records how it was started.
case_() { bash "$root/scripts/lib/junit-case.sh" "$report" windows-installer "$@"; }
detail=$work/detail.txt
trap 'wine_end_all; wine_cleanup' EXIT
package() {  # package <version> <program> [option...]: the installer's path
  mkdir -p "$work/$1"
  cp "$2" "$work/$1/ulmora.exe"
  printf 'loader\n' >"$work/$1/WebView2Loader.dll"
  ULMORA_PACKAGE_DIR=$work/package-$1 bash "$root/scripts/package-windows.sh" --from "$work/$1" --version "$1" \
    "${@:3}" 2>>"$detail"
}
status=0
old=$(package 0.1.2 "$windows_build/windows/update_driver.exe") &&
  new=$(package 0.1.3 "$windows_build/windows/program_standin.exe" --allow-version-mismatch) || status=$?
case_ "the old and the new version's installers are made" "$status" "$detail"
[ "$status" -eq 0 ] || not_run "$report" windows-installer "the update through the real installer (its installers were not made)" "$detail"

export WINEPREFIX=$work/prefix HOME=$work/home WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$HOME"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
users=$WINEPREFIX/drive_c/users/$(id -un)
dir=$users/AppData/Local/Programs/Ulmora
started=$work/started.txt
export ULMORA_STARTED_RECORD ULMORA_UPDATE_ENDPOINT ULMORA_UPDATE_PUBKEY
ULMORA_STARTED_RECORD=$(windows_path "$started")

# The download host on loopback: the manifest offering 0.1.3 for
# windows-x86_64-nsis, and the new installer signed with a key made here.
status=0
{
  minisign -G -W -p "$work/key.pub" -s "$work/key.sec" &&
    minisign -S -s "$work/key.sec" -m "$new" -x "$new.minisig" -t "version:0.1.3" &&
    mkdir -p "$work/host" && cp "$new" "$work/host/"
} >"$detail" 2>&1 || status=$?
python3 -u -c '
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1], flush=True)
server.serve_forever()' "$work/host" >"$work/host.port" 2>"$work/host.log" &
host=$!
trap 'kill "$host" 2>/dev/null; wine_end_all; wine_cleanup' EXIT
wait_until test -s "$work/host.port" || true
port=$(head -1 "$work/host.port")
node -e '
  const [, port, name, signature] = process.argv;
  const url = `http://127.0.0.1:${port}/${name}`;
  console.log(JSON.stringify({ version: "0.1.3", notes: "new", platforms: { "windows-x86_64-nsis": { url, signature } } }));
' "$port" "$(basename "$new")" "$(base64 -w0 "$new.minisig")" >"$work/host/latest.json" || status=$?
ULMORA_UPDATE_ENDPOINT=http://127.0.0.1:$port/latest.json
ULMORA_UPDATE_PUBKEY=$(base64 -w0 "$work/key.pub")
[ -n "$port" ] || status=1
case_ "the new version is signed and offered on loopback" "$status" "$detail"

status=0
wine_run "$(windows_path "$old")" /S >"$detail" 2>&1 || status=$?
# The program as packaged: without the debug sections the libraries bring.
cmp "$dir/ulmora.exe" "$work/package-0.1.2/stage/ulmora.exe" >>"$detail" 2>&1 || status=1
case_ "the old version is installed" "$status" "$detail"

# The program hands over to the installer, which starts the new version;
# the run ends once the new version has started (or the patience ran out).
status=0
{
  wine_run "C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Ulmora\\ulmora.exe" --start-hidden "two words"
  echo "program ended with $?"
  wait_until test -s "$started" || true
} >"$detail" 2>&1
grep -q '^program ended with 0' "$detail" || status=1
cat "$work/host.log" >>"$detail"
grep -q 'GET /latest.json' "$work/host.log" && grep -q "GET /$(basename "$new")" "$work/host.log" || status=1
case_ "the old program downloads and verifies the update, hands it over and ends with status 0" "$status" "$detail"

status=0
printf '%s\n' --start-hidden "two words" | diff - "$started" >"$detail" 2>&1 || status=$?
case_ "the new version starts again with the old program's arguments" "$status" "$detail"

status=0
cmp "$dir/ulmora.exe" "$work/package-0.1.3/stage/ulmora.exe" >"$detail" 2>&1 || status=$?
wine_run reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ulmora' /v DisplayVersion \
  2>&1 | tr -d '\r' >>"$detail" || true
grep -q 'DisplayVersion    REG_SZ    0.1.3' "$detail" || status=1
case_ "the new version is installed over the old" "$status" "$detail"

# The installer around the stand-in: what the run before left running (the
# new version) ends first; the check starts the program itself.
check=$windows_build/src/updater/installer_run_check.exe
wine_end_all
wine_cases "$report" windows-installer "" "the hand-over through the real installer runs to the end" \
  "$check" handover "$(windows_path "$new")" || true
wine_end_all
wine_cases "$report" windows-installer "" "the installer over a running program runs to the end" \
  "$check" running "$(windows_path "$new")" || true
wine_end_all
# A second drive letter onto the folder that holds the installation folder,
# as subst, a mapped share or a junction gives one on Windows: the same
# folder written another way.
ln -sfn "$users/AppData/Local/Programs" "$WINEPREFIX/dosdevices/e:"
ULMORA_SECOND_DRIVE=E: wine_cases "$report" windows-installer "" \
  "the uninstall entry and one installation per user run to the end" "$check" quiet "$(windows_path "$new")" || true
exit 0
