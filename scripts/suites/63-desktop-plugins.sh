#!/usr/bin/env bash
# Starts the real desktop program (test build) under Xvfb and calls the shell
# plug-in commands from inside its page: app version, zoom, refusals of the
# permission check, open URL and reveal through a stand-in xdg-open on PATH
# that records its arguments. Each check is one JUnit case.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
open_suite desktop-plugins plugins
build_test_program
own_profile

# The stand-in opener: every run appends its argument count and arguments,
# in one write, so that two runs at once never mix their lines.
mkdir -p "$work/bin" "$work/Belgeler"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
record="\$#"
for a in "\$@"; do record="\$record
\$a"; done
printf '%s\n' "\$record" >>"$work/opened.log"
SCRIPT
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
file="$work/Belgeler/ulmora-2026-12-13.xlsx"
echo x >"$file"
url='https://wa.me/905321234567?text=Cihaz%C4%B1n%C4%B1z hazır; $(id)'

{
  printf 'window.__PROBE_URL__ = %s;\nwindow.__PROBE_FILE__ = %s;\n' "$(json_string "$url")" "$(json_string "$file")"
  cat "$root/apps/desktop/native/tests/plugins/page/probe.js"
} >"$work/probe.js"

# The session bus of dbus-run-session has no file manager, so reveal falls
# back to opening the folder, which the stand-in records. The stand-in opener
# runs detached, so the program is stopped only once both runs have written.
opened_twice() {  # two runs of one argument each: four whole lines
  [ "$(cat "$work/opened.log" 2>/dev/null | wc -l)" -ge 4 ]
}
run_probe "$work/probe" ULMORA-PLUGINS opened_twice "$program" "$work/probe.js" dbus-run-session --
report_probe "$work/probe" ULMORA-PLUGINS "" app_version zoom_scales_the_page commands_outside_the_table_are_refused \
  open_url_within_the_scope reveal_item_in_dir

# What reached the system: the address as one argument and the folder as
# another. The two runs are detached, so either may have written first.
expected=$(printf '1\n%s\n1\n%s\n' "$url" "$work/Belgeler")
swapped=$(printf '1\n%s\n1\n%s\n' "$work/Belgeler" "$url")
got=$(cat "$work/opened.log" 2>/dev/null)
detail="$work/opened.txt" status=0
if [ "$got" != "$expected" ] && [ "$got" != "$swapped" ]; then
  { echo "expected:"; echo "$expected"; echo "got:"; cat "$work/opened.log" 2>/dev/null; } >"$detail"
  status=1
fi
"${case_[@]}" the_system_got_the_address_and_the_folder "$status" "$detail"
[ $status -eq 0 ] && echo "ok   the_system_got_the_address_and_the_folder" || { echo "FAIL the_system_got_the_address_and_the_folder"; cat "$detail"; }
exit 0
