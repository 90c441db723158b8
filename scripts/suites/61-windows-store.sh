#!/usr/bin/env bash
# Cross-builds the credential store over Windows Credential Manager and
# save_download over the Downloads known folder with mingw-w64, and runs both
# under wine64 in a throw-away prefix and home.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$ULMORA_REPORTS/windows-store.xml
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
wine_work winstore

failed=0
for check in secure/credential_manager_check downloads/known_folder_check; do
  exe=${check#*/}.exe status=0
  windows_build "$work/$exe.build.log" "${check#*/}" || status=$?
  bash "$root/scripts/lib/junit-case.sh" "$report" windows-store "$exe builds for Windows" "$status" \
    "$work/$exe.build.log"
  if [ "$status" -eq 0 ]; then
    wine_cases "$report" "windows-store.$exe" "" "runs to the end" "$windows_build/src/$check.exe" || failed=1
  else
    tail -n 40 "$work/$exe.build.log"
    failed=1
  fi
done
exit "$failed"
