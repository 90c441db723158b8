#!/usr/bin/env bash
# The program's Windows resources and its NSIS installer under wine: the
# resources read back; what scripts/package-windows.sh takes and refuses; the
# installer made by it from the Windows build (no debug sections, a few
# megabytes), installed with /P /UPDATE (the files, the start-menu
# entry, the uninstall entry), uninstalled at the end. Where the program must
# be started or kept running, which the real one cannot do here without a
# WebView2 runtime, an installer of the same script around a stand-in that
# records its arguments and stays up: started again with /R and /ARGS, and
# an update made to wait for it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-package.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winpackage
trap 'wine_end_all; wine_cleanup' EXIT
# One display for every program here: the installers, the uninstaller and
# the stand-in that /R starts and an update waits for.
wine_display

case_() { bash "$root/scripts/lib/junit-case.sh" "$report" windows-package "$@"; }
detail=$work/detail.txt

# The program embeds the front-end's build output.
build_front_end >"$work/build.log" 2>&1 ||
  not_run "$report" windows-package "the resources, the packaging and the installer's checks (the front-end build failed)" "$work/build.log"
windows_build "$work/build.log" resources_check program_standin ulmora ||
  not_run "$report" windows-package "the resources, the packaging and the installer's checks (the cross build failed)" "$work/build.log"

wine_cases "$report" windows-package "resources: " "resources under wine" \
  "$windows_build/windows/resources_check.exe" || true

# debug_sections <exe>: the names of its debug sections.
debug_sections() {
  x86_64-w64-mingw32-objdump -h "$1" | awk '$2 ~ /^\.(debug|zdebug)/ { print $2 }'
}

# Options it does not know, and versions the updater would not take, are
# refused with a message, never taken for the build folder.
status=0
for row in "--bogus|unknown option --bogus" "--version 1.2|not a semantic version" \
  "--version 0.1.3-beta.01|leading zero" "--version 0.70000.1|65535" "--from|--from needs a value"; do
  read -ra args <<<"${row%%|*}"
  if (cd "$work" && ULMORA_PACKAGE_DIR=$work/refused bash "$root/scripts/package-windows.sh" "${args[@]}") \
    >"$work/refused.out" 2>&1; then
    echo "${row%%|*}: taken" >>"$detail"
    status=1
  fi
  grep -qF -- "${row#*|}" "$work/refused.out" || { echo "${row%%|*}: said $(cat "$work/refused.out")" >>"$detail"; status=1; }
done
[ ! -e "$work/--bogus" ] && [ ! -e "$work/refused" ] || { echo "a folder was made" >>"$detail"; status=1; }
case_ "package-windows.sh refuses an unknown option or a version the updater would not take, in words" "$status" \
  "$detail"

# A program built with debug information (the build folder's default) is
# shipped without it; a pre-release version names the installer.
status=0
mkdir -p "$work/debug"
printf 'int main(void) { return 0; }\n' >"$work/debug/main.c"
{
  x86_64-w64-mingw32-gcc-posix -g -O2 -o "$work/debug/ulmora.exe" "$work/debug/main.c" &&
    printf 'loader\n' >"$work/debug/WebView2Loader.dll" &&
    [ -n "$(debug_sections "$work/debug/ulmora.exe")" ] &&
    debug_setup=$(ULMORA_PACKAGE_DIR=$work/debug-package bash "$root/scripts/package-windows.sh" --from \
      "$work/debug" --version v0.1.3-beta.1) &&
    [ "$debug_setup" = "$work/debug-package/Ulmora_0.1.3-beta.1_x64-setup.exe" ] && [ -f "$debug_setup" ]
} >"$detail" 2>&1 || status=1
left=$(debug_sections "$work/debug-package/stage/ulmora.exe" 2>&1 || echo "no staged program")
[ -z "$left" ] || { echo "staged with $left" >>"$detail"; status=1; }
case_ "package-windows.sh stages a program built with debug information without it, at a pre-release version" \
  "$status" "$detail"

program=$windows_build/src/app
status=0
setup=$(ULMORA_PACKAGE_DIR=$work/package bash "$root/scripts/package-windows.sh" "$windows_build" 2>"$detail") ||
  status=$?
case_ "package-windows.sh makes the installer from the Windows build" "$status" "$detail"
status=0
{
  left=$(debug_sections "$work/package/stage/ulmora.exe")
  size=$(stat -c %s "$setup")
  echo "installer: $size bytes; debug sections: ${left:-none}"
  [ -z "$left" ] && [ "$size" -lt $((5 * 1024 * 1024)) ]
} >"$detail" 2>&1 || status=1
case_ "the installer is a few megabytes and its program has no debug sections" "$status" "$detail"
# Its pages are drawn at the display's scale (Windows stretches the pages of
# an installer that does not say so).
status=0
grep -ao '<dpiAware[^>]*>[^<]*</dpiAware>' "$setup" >"$detail" 2>&1 || status=1
grep -q '>true</dpiAware>' "$detail" || status=1
case_ "the installer declares itself DPI aware in its manifest" "$status" "$detail"
# The same around the stand-in, which stays up like the program's window and
# records how it was started.
status=0
: >"$detail"
mkdir -p "$work/standin"
{
  cp "$windows_build/windows/program_standin.exe" "$work/standin/ulmora.exe" &&
    cp "$program/WebView2Loader.dll" "$work/standin/"
} 2>>"$detail" || status=$?
[ "$status" -ne 0 ] || standin_setup=$(ULMORA_PACKAGE_DIR=$work/standin-package bash "$root/scripts/package-windows.sh" \
  --from "$work/standin" --version 0.1.3-beta.1 --allow-version-mismatch 2>>"$detail") || status=$?
[ -n "$setup" ] && [ -f "$setup" ] || { echo "no installer from the Windows build" >>"$detail"; status=1; }
[ "$status" -eq 0 ] || not_run "$report" windows-package \
  "the install, its files and entries, the installed program's resources, /R, the wait for a running program and the uninstall (an installer was not made)" \
  "$detail"

# A program whose version block names another version than the installer's
# would be offered the same update after every install: refused, in words,
# unless told; then packaged with a warning.
status=0
: >"$detail"
for version in 0.1.3 v0.1.3-beta.1 0.1.2-beta.1; do
  if ULMORA_PACKAGE_DIR=$work/mismatch bash "$root/scripts/package-windows.sh" --from "$work/standin" \
    --version "$version" >"$work/mismatch.out" 2>&1; then
    echo "--version $version: taken" >>"$detail"
    status=1
  fi
  grep -qF "says it is version 0.1.2, not ${version#v}" "$work/mismatch.out" ||
    { echo "--version $version: said $(cat "$work/mismatch.out")" >>"$detail"; status=1; }
done
[ ! -e "$work/mismatch" ] || { echo "a folder was made" >>"$detail"; status=1; }
ULMORA_PACKAGE_DIR=$work/mismatch bash "$root/scripts/package-windows.sh" --from "$work/standin" --version v0.1.2 \
  >>"$detail" 2>&1 || { echo "the program's own version refused" >>"$detail"; status=1; }
allowed=$(ULMORA_PACKAGE_DIR=$work/mismatch-allowed bash "$root/scripts/package-windows.sh" --from "$work/standin" \
  --version 0.1.3 --allow-version-mismatch 2>"$work/mismatch.err") && [ -f "$allowed" ] &&
  grep -q "WARNING.*says it is version 0.1.2" "$work/mismatch.err" ||
  { echo "--allow-version-mismatch: $(cat "$work/mismatch.err")" >>"$detail"; status=1; }
case_ "package-windows.sh refuses a program whose version block names another version" "$status" "$detail"

export WINEPREFIX=$work/prefix HOME=$work/home WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$HOME"
# What the stand-in writes when it starts.
started=$work/started.txt
export ULMORA_STARTED_RECORD="Z:${started//\//\\}"

install_with() {  # install_with <installer> <args...>: output in $detail
  local installer=$1
  shift
  wine_run "Z:${installer//\//\\}" "$@" >"$detail" 2>&1
}

status=0
install_with "$setup" /P /UPDATE || status=$?
case_ "the installer runs with /P /UPDATE" "$status" "$detail"

users=$WINEPREFIX/drive_c/users/$(id -un)
dir=$users/AppData/Local/Programs/Ulmora
shortcut="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Ulmora.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ulmora'

installed() {
  ls -A "$dir" &&
    cmp "$dir/ulmora.exe" "$work/package/stage/ulmora.exe" &&
    cmp "$dir/WebView2Loader.dll" "$program/WebView2Loader.dll" &&
    [ "$(ls -A "$dir" | sort | tr '\n' ' ')" = "WebView2Loader.dll ulmora.exe uninstall.exe " ]
}
status=0
installed >"$detail" 2>&1 || status=$?
case_ "the program, its loader and the uninstaller are in %LOCALAPPDATA%\\Programs\\Ulmora" "$status" "$detail"

wine_cases "$report" windows-package "installed program: " "the installed program's resources under wine" \
  "$windows_build/windows/resources_check.exe" "C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Ulmora\\ulmora.exe" ||
  true

status=0
{ strings -el "$shortcut" && strings "$shortcut"; } >"$detail" 2>&1 || status=$?
grep -qi 'Programs\\Ulmora\\ulmora.exe' "$detail" || status=1
case_ "the start menu has an entry Ulmora for the program" "$status" "$detail"

wine_run reg query "$key" 2>&1 | tr -d '\r' >"$detail" || true
entry_ok=0
for line in 'DisplayName    REG_SZ    Ulmora' 'DisplayVersion    REG_SZ    0.1.2' 'Publisher    REG_SZ    Ulmora' \
  'InstallLocation    REG_SZ    C:\users\'"$(id -un)"'\AppData\Local\Programs\Ulmora' \
  'UninstallString    REG_SZ    "C:\users\'"$(id -un)"'\AppData\Local\Programs\Ulmora\uninstall.exe"'; do
  grep -qF "$line" "$detail" || { echo "missing: $line" >>"$detail"; entry_ok=1; }
done
case_ "the uninstall entry names the program, its version and its uninstaller" "$entry_ok" "$detail"

# EstimatedSize (KB) is what the installed files take.
status=0
estimated=$(wine_run reg query "$key" /v EstimatedSize 2>&1 | tr -d '\r' |
  awk '/EstimatedSize/ { print $3 }')
estimated=$((${estimated:-0}))
installed_kb=$(($(cat "$dir"/* | wc -c) / 1024))
echo "EstimatedSize ${estimated:-missing} KB; installed ${installed_kb} KB" >"$detail"
[ "$estimated" -gt 0 ] && [ $((estimated - installed_kb)) -le 4 ] && [ $((installed_kb - estimated)) -le 4 ] || status=1
case_ "the uninstall entry's EstimatedSize is the installed size" "$status" "$detail"

# standin_pids: the stand-ins that run from the installation folder.
standin_pids() {
  wine_pids 'Programs\\Ulmora\\ulmora\.exe'
}

# installer_runs: wine shows the installer's command line.
installer_runs() {
  [ -n "$(wine_pids '^Z:.*_x64-setup\.exe')" ]
}

status=0
install_with "$standin_setup" /P /UPDATE /R /ARGS --start-hidden "two words" /P || status=$?
if [ "$status" -eq 0 ] && wait_until test -s "$started"; then
  printf '%s\n' --start-hidden "two words" /P | diff - "$started" >"$detail" 2>&1 || status=1
  wine_run reg query "$key" /v DisplayVersion 2>&1 | tr -d '\r' >>"$detail" || true
  grep -q 'DisplayVersion    REG_SZ    0.1.3-beta.1' "$detail" || status=1
else
  echo "the program was not started again" >>"$detail"
  status=1
fi
case_ "/R starts the program again with what follows /ARGS, at the pre-release version" "$status" "$detail"

# The stand-in started by /R is still up: an update waits for it to end
# before it replaces its file (the updater ends the program right after
# starting the installer).
status=0
if [ -n "$(standin_pids)" ]; then
  install_with "$setup" /P /UPDATE &
  installer=$!
  # Once the installer runs (wine shows its command line), time for it to
  # reach its wait; should it be slower, the check still holds.
  wait_until installer_runs || true
  sleep 5
  before=$(date +%s)
  kill $(standin_pids) 2>/dev/null || true
  wait "$installer" || status=$?
  # The change time: the installer keeps the file's own modification time.
  written=$(stat -c %Z "$dir/ulmora.exe" 2>/dev/null || echo 0)
  echo "program ended at $before, its file written at $written" >>"$detail"
  [ "$status" -eq 0 ] && [ "$written" -ge "$before" ] && cmp "$dir/ulmora.exe" "$work/package/stage/ulmora.exe" ||
    status=1
else
  echo "no program running" >"$detail"
  status=1
fi
case_ "an update waits for the running program to end before replacing it" "$status" "$detail"

# The uninstaller copies itself away and returns at once; wait for its work.
status=0
wine_run "C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Ulmora\\uninstall.exe" /S \
  >"$detail" 2>&1 || status=$?
wait_until test ! -e "$dir" || true
{
  [ ! -e "$dir" ] || ls -A "$dir"
  [ ! -e "$shortcut" ] || echo "the start-menu entry is left"
  wine_run reg query "$key" 2>&1 | tr -d '\r' || true
} >>"$detail" 2>&1
[ "$status" -eq 0 ] && [ ! -e "$dir" ] && [ ! -e "$shortcut" ] && ! grep -q DisplayName "$detail" || status=1
case_ "the uninstaller removes the folder, the start-menu entry and the uninstall entry" "$status" "$detail"

# Where a program must have a display of its own: two installs back to back,
# each under a new display, the second started while the first one's server
# may still be up and bound to a display that has gone. Both must install.
status=0
: >"$detail"
for run in first second; do
  echo "--- $run install" >>"$detail"
  wine_new_display "Z:${setup//\//\\}" /P /UPDATE >>"$detail" 2>&1 || { echo "status $?" >>"$detail"; status=1; }
  installed >>"$detail" 2>&1 || status=1
  rm -rf "$dir"
done
case_ "installs back to back, each under a display of its own, both run" "$status" "$detail"
exit 0
