#!/usr/bin/env bash
# The program's Windows resources and its NSIS installer under wine: the
# resources read back from the built program; the installer made by
# scripts/package-windows.sh, installed with /P /UPDATE (the files, the
# start-menu entry, the uninstall entry), started again with /R and /ARGS,
# made to wait for a running program, and uninstalled.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-package.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winpackage
trap 'wine_end_all; wine_cleanup' EXIT

case_() { bash "$root/scripts/lib/junit-case.sh" "$report" windows-package "$@"; }
detail=$work/detail.txt

if ! windows_build "$work/build.log" resources_check program_standin; then
  case_ "cross build" 1 "$work/build.log"
  tail -n 40 "$work/build.log"
  exit 0
fi

wine_cases "$report" windows-package "resources: " "resources under wine" \
  "$windows_build/windows/resources_check.exe" || true

# The installer around the stand-in, which stays up like the program's window
# and records how it was started.
mkdir -p "$work/program"
cp "$windows_build/windows/program_standin.exe" "$work/program/ulmora.exe"
printf 'loader\n' >"$work/program/WebView2Loader.dll"
status=0
setup=$(ULMORA_PACKAGE_DIR=$work/package bash "$root/scripts/package-windows.sh" --from "$work/program" \
  2>"$detail") || status=$?
case_ "package-windows.sh makes the installer" "$status" "$detail"
[ "$status" -eq 0 ] || exit 0

export WINEPREFIX=$work/prefix HOME=$work/home WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$HOME"
# What the stand-in writes when it starts.
started=$work/started.txt
export ULMORA_STARTED_RECORD="Z:${started//\//\\}"

install_with() {  # install_with <args...>: runs the installer under Xvfb, output in $detail
  timeout 300 xvfb-run -a /usr/lib/wine/wine64 "Z:${setup//\//\\}" "$@" >"$detail" 2>&1
}

status=0
install_with /P /UPDATE || status=$?
case_ "the installer runs with /P /UPDATE" "$status" "$detail"

users=$WINEPREFIX/drive_c/users/$(id -un)
dir=$users/AppData/Local/Programs/Ulmora
shortcut="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Ulmora.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ulmora'

installed() {
  ls -A "$dir" &&
    cmp "$dir/ulmora.exe" "$work/program/ulmora.exe" &&
    cmp "$dir/WebView2Loader.dll" "$work/program/WebView2Loader.dll" &&
    [ "$(ls -A "$dir" | sort | tr '\n' ' ')" = "WebView2Loader.dll ulmora.exe uninstall.exe " ]
}
status=0
installed >"$detail" 2>&1 || status=$?
case_ "the program, its loader and the uninstaller are in %LOCALAPPDATA%\\Programs\\Ulmora" "$status" "$detail"

status=0
{ strings -el "$shortcut" && strings "$shortcut"; } >"$detail" 2>&1 || status=$?
grep -qi 'Programs\\Ulmora\\ulmora.exe' "$detail" || status=1
case_ "the start menu has an entry Ulmora for the program" "$status" "$detail"

/usr/lib/wine/wine64 reg query "$key" 2>&1 | tr -d '\r' >"$detail" || true
entry_ok=0
for line in 'DisplayName    REG_SZ    Ulmora' 'DisplayVersion    REG_SZ    0.1.2' 'Publisher    REG_SZ    Ulmora' \
  'InstallLocation    REG_SZ    C:\users\'"$(id -un)"'\AppData\Local\Programs\Ulmora' \
  'UninstallString    REG_SZ    "C:\users\'"$(id -un)"'\AppData\Local\Programs\Ulmora\uninstall.exe"'; do
  grep -qF "$line" "$detail" || { echo "missing: $line" >>"$detail"; entry_ok=1; }
done
case_ "the uninstall entry names the program, its version and its uninstaller" "$entry_ok" "$detail"

# wait_for_file <file> <tenths>: until it exists, or the time is up.
wait_for_file() {
  local waited=0
  while [ ! -s "$1" ] && [ "$waited" -lt "$2" ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  [ -s "$1" ]
}

# standin_pids: the stand-ins that run from the installation folder.
standin_pids() {
  pgrep -f 'Programs\\Ulmora\\ulmora\.exe' || true
}

status=0
install_with /P /UPDATE /R /ARGS --start-hidden "two words" /P || status=$?
if [ "$status" -eq 0 ] && wait_for_file "$started" 1200; then
  printf '%s\n' --start-hidden "two words" /P | diff - "$started" >"$detail" 2>&1 || status=1
else
  echo "the program was not started again" >>"$detail"
  status=1
fi
case_ "/R starts the program again with what follows /ARGS" "$status" "$detail"

# The stand-in started by /R is still up: an update waits for it to end
# before it replaces its file (the updater ends the program right after
# starting the installer).
status=0
if [ -n "$(standin_pids)" ]; then
  install_with /P /UPDATE &
  installer=$!
  # Once the installer runs (wine shows its command line), time for it to
  # reach its wait; should it be slower, the check still holds.
  waited=0
  while ! pgrep -f '^Z:.*_x64-setup\.exe' >/dev/null && [ "$waited" -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 5
  before=$(date +%s)
  kill $(standin_pids) 2>/dev/null || true
  wait "$installer" || status=$?
  # The change time: the installer keeps the file's own modification time.
  written=$(stat -c %Z "$dir/ulmora.exe" 2>/dev/null || echo 0)
  echo "program ended at $before, its file written at $written" >>"$detail"
  [ "$status" -eq 0 ] && [ "$written" -ge "$before" ] || status=1
else
  echo "no program running" >"$detail"
  status=1
fi
case_ "an update waits for the running program to end before replacing it" "$status" "$detail"

# The uninstaller copies itself away and returns at once; wait for its work.
status=0
timeout 300 /usr/lib/wine/wine64 "C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Ulmora\\uninstall.exe" /S \
  >"$detail" 2>&1 || status=$?
waited=0
while [ -e "$dir" ] && [ "$waited" -lt 1200 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
{
  [ ! -e "$dir" ] || ls -A "$dir"
  [ ! -e "$shortcut" ] || echo "the start-menu entry is left"
  /usr/lib/wine/wine64 reg query "$key" 2>&1 | tr -d '\r' || true
} >>"$detail" 2>&1
[ "$status" -eq 0 ] && [ ! -e "$dir" ] && [ ! -e "$shortcut" ] && ! grep -q DisplayName "$detail" || status=1
case_ "the uninstaller removes the folder, the start-menu entry and the uninstall entry" "$status" "$detail"
exit 0
