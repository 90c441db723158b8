#!/usr/bin/env bash
# Cold start to first paint and to the sign-in screen, and idle memory, of the
# desktop program, beside Debian's Chromium opening the same front-end build in
# --app mode and beside the program opening a blank page the same way (the
# engine's floor), under one Xvfb display. Prints figures; not a test.
#   RUNS=<n> (default 5)
#
# PRIORITY=rt runs the display, both programs and the measuring script at a
# round-robin real-time priority (root only): on a machine busy with other
# work, both then start as on an idle one, and the figures stop depending on
# what else runs. Say so when quoting them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/build.sh"
priority=()
if [ "${PRIORITY:-}" = rt ]; then priority=(chrt --rr 10); fi
"${priority[@]}" dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \
  node "$root/bench/startup/measure.mjs" "$program" "$root/apps/desktop/dist" "${RUNS:-5}"
